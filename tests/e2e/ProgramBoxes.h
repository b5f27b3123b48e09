// The program's boxes and notices as another process of the display sees them: its top-level
// windows (not the main window) that show a box button, their texts, and an answer by the mouse.
#pragma once

#include "WindowProbe.h"

namespace e2e {

std::vector<HWND> Boxes(DWORD dwProcessId, HWND hMain);
// The texts of the boxes, each in brackets, for a message.
std::string BoxTexts(const std::vector<HWND>& boxes);
// Whether the box asks a question (a second button shows).
bool IsQuestionBox(HWND hBox);
// The first button of a box (OK, Yes), clicked as the mouse does.
void AnswerBox(HWND hBox);

}  // namespace e2e
