#pragma once
// The first view of the first open document of the application's first document template, or null.
class CView;

CView* GetFirstView();
