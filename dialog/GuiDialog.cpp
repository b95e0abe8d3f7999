#include "dialog/GuiDialog.h"

// Interface stub: the real toolkit follows.
GuiDialog::GuiDialog() = default;
GuiDialog::~GuiDialog() = default;
void GuiDialog::setup(int w, int h, const char* c) { width = w; height = h; caption = c ? c : ""; }
bool GuiDialog::run() { return true; }
bool GuiDialog::open() { return true; }
void GuiDialog::handleEvent(const SDL_Event&) {}
void GuiDialog::redraw() {}
void GuiDialog::drawText(const char*, int, int, int) {}
void GuiDialog::drawTextCentred(const char*, int, int) {}
int GuiDialog::hitControl(int, int) const { return HitNone; }
int GuiDialog::hitList(int, int) const { return HitNone; }
int GuiDialog::updateHover(int, int, bool) { return HitNone; }
void GuiDialog::onClose() { closed = 1; }
void GuiDialog::onButton(int) {}
void GuiDialog::onKeyDown(int) {}
void GuiDialog::onKeyUp(int) {}
void GuiDialog::mouseDown(const SDL_MouseButtonEvent&) {}
void GuiDialog::mouseUp(const SDL_MouseButtonEvent&) {}
void GuiDialog::clampList() {}
void GuiDialog::showBackBuffer() {}
