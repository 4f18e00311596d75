#pragma once
// Tonvale's dialog templates, pictures, menus and texts by resource number, registered once.
void RegisterTonvaleResources();

class CMenu;
// The menu of resource 128 (English) or 129 (German) into an empty menu bar.
void BuildTonvaleMenu(CMenu& menu, unsigned resource);
