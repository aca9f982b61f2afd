#pragma once

#include "AUITypes.h"
#include "Draw.h"
#include "any.h"

// Arguments several kinds of control take, drawn the same way for each.

// How a picture is scaled to its place.
inline AUILib::ScalePicture drawScale(Draw &d)
{
    using namespace AUILib;
    return d.choice({ScalePictureKeepSize, ScalePictureToWidth, ScalePictureToHeight, ScalePictureToSize});
}

// The data an item or row is given: none now and then, a number otherwise.
inline AUILib::any drawData(Draw &d)
{
    if (d.random().percent(30)) {
        d.note("no data");
        return AUILib::any();
    }
    return AUILib::any(d.number());
}
