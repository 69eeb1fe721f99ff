// A window of the tests' own (tree, report list, status bar) loaded through
// the slots of the real corelib.lbr, with what the handlers saw and helpers
// that act as the user on the list view.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "image/facade.h"

namespace vel::listctl {

struct Events {
    int selectionChanged = 0;
    int rightClicked = 0;
    int treeChanged = 0;
    int editFinished = 0;
    int32_t editedRow = -1;
    std::string titleDuringEvent;  // column 0 of the row while the event runs
    std::string editedText;
    bool acceptEdit = true;  // what the edit handler answers
    std::vector<int32_t> columnsClicked;
};
Events& events();

ReportList list();
StatusBar status();
bool setTreePath(const std::string& path);
std::string treePath();
bool rereadTree();
// The labels of the selected folder's children, in the tree's order.
std::vector<std::wstring> selectedTreeChildren();
// The text the tree shows for its selected folder.
std::wstring selectedTreeLabel();

HWND listWindow();
HWND statusWindow();
// Runs what is waiting in the message queue.
void pump();

// The user's mouse and keys; `keys` holds MK_SHIFT and MK_CONTROL.
void clickRow(int row, WPARAM keys);
void doubleClickRow(int row, WPARAM keys = 0);
void clickBelowRows();
void rightClickBelowRows();
void rightClickRow(int row);
void pressKey(int vk, WPARAM keys);
// A click on the header of `column`, as the mouse makes it.
void clickHeader(int column);
// The sort mark the header of `column` shows: 1 up, -1 down, 0 none.
int headerMark(int column);

}  // namespace vel::listctl
