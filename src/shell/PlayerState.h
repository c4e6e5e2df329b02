#pragma once
// What the start-up owns for the whole run and the main window reads.

#include <cstdint>

#include "orbiviewParams.h"

class timage;
class TPanoPanel;

extern _orbiviewParams* playerParams;  // owned by the start-up
extern timage* panoImage;              // owned by the start-up; may be null
extern TPanoPanel* panoPanel;          // owned by the main window once inserted there
extern int32_t dialogMode;             // 1 when the information dialog was created
extern uint64_t previewWindow;         // native id of the screen-saver preview window, or 0
