// Opening an image into the data module, as the editor and qdstool both do: the bytes are
// checked with the loader's own rules first, so a refused image never touches the open list.
#pragma once

#include "Dmform.h"
#include "MemoryStream.h"

#include <functional>

// True when LoadImage would take the image; else false with where and why it would refuse it
// (a duplicate satellite number included, which the table would refuse). Touches nothing.
bool CheckImage(const TMemoryStream& stream, TImageRefusal& refusal);

// Checks the image, and only when it passes runs beforeReplace (the window's own steps), then
// replaces the database with the image, the views detached meanwhile. False with the reason when
// the image was refused; the database, its filters, sorts and views are then as they were.
bool OpenImage(TDM_QD_20& dm, TMemoryStream& stream, TImageRefusal& refusal,
               const std::function<void()>& beforeReplace = nullptr);
