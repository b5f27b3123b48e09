// The game area of the main frame: a picture element whose first child window sits one pixel inside
// the element's rectangle with rounded corners, so that the element's edge shows around it.
#pragma once

#include "PictureElement.h"

class CRoundFramePanel : public CPictureElement
{
public:
    void LayoutChildren() override;
};
