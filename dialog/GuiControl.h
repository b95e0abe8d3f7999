/*
 * Plain data for one dialog control; GuiDialog draws ticked only for check boxes, pressed only for
 * buttons, and the list fields only for drop-downs.
 */
#pragma once

#include <string>
#include <vector>

enum class GuiControlType : int {
    Frame = 0,
    Label = 1,
    Button = 2,
    CheckBox = 3,
    DropDown = 4,
};

struct GuiControl {
    GuiControlType type = GuiControlType::Frame;
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    std::string text;
    unsigned char ticked = 0;
    std::vector<std::string> items;
    int selected = 0;  // may lie outside the items: then no item shows
    int rowHeight = 20;
    int visibleRows = 2;
    unsigned char pressed = 0;
};
