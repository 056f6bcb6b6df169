// Opening an image into the data module and saving it, as the editor and qdstool both do: the
// bytes are checked with the loader's own rules first, so a refused image never touches the open
// list; a save writes every row, whatever the grids show.
#pragma once

#include "Dmform.h"
#include "MemoryStream.h"
#include "SavedList.h"
#include "Translate.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The first line of the message of an image the loader refuses.
constexpr const char* ImageDataErrorText = QT_TRANSLATE_NOOP("ImageOpen", "Data Error !");

// True when LoadImage would take the image; else false with where and why it would refuse it
// (a duplicate satellite number included, which the table would refuse). Touches nothing.
bool CheckImage(const TMemoryStream& stream, TImageRefusal& refusal);

// Checks the image, and only when it passes runs beforeReplace (the window's own steps), then
// replaces the database with the image, the views detached meanwhile. False with the reason when
// the image was refused; the database, its filters, sorts and views are then as they were.
bool OpenImage(TDM_QD_20& dm, TMemoryStream& stream, TImageRefusal& refusal,
               const std::function<void()>& beforeReplace = nullptr);

// The message of a refused image, one text wherever it is shown: "Data Error !" (or the table's
// refusal of a second satellite with one number), the file's name when there is one, and where
// and why the image was refused, each on a line of its own; in the editor in the language of its
// interface (TranslateText), in qdstool as written.
std::string ImageRefusalMessage(const TImageRefusal& refusal, const std::string& fileName);

// Save's steps: the filters cleared, so that the writer sees every row, the views detached while
// it renumbers the rows and attached again however the write ends, and the image written. The
// filters stay cleared for the caller to show its own again; where the bytes go is the caller's.
TMemoryStream SaveImage(TDM_QD_20& dm);

// The records Save writes, built without touching a row, a cursor, a filter or a view. EveryRow:
// the image Save would write of the list as it stands (every row, each table in its order), for
// a copy taken while the user works; a row still being typed is not in it. CurrentView: the rows
// each view shows, the writer's own walk. Raises EImageError for a list no image can hold.
std::vector<std::uint8_t> ImageBytesOf(const TDM_QD_20& dm, TSavedList::TRows rows);
// The same in two parts, for a caller with a buffer of its own: the size, then the bytes into a
// buffer of exactly that size.
std::size_t ImageSizeOf(const TDM_QD_20& dm, TSavedList::TRows rows);
void WriteImageBytes(const TDM_QD_20& dm, TSavedList::TRows rows, std::uint8_t* out, std::size_t size);
