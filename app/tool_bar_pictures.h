#pragma once
// The pictures of the main window's tool-bar buttons: icons of the desktop's icon theme chosen per
// command, with a short badge where one icon serves a row of commands (the overlays, the channels).
class CToolBar;

// Gives every button of the bar that has a command of the main window's bars its picture.
void SetMainToolBarPictures(CToolBar& bar);
