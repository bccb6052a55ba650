// The commands of the main window for the attached media: the image window (open, save, copy,
// print, Shrink), the smiths' text files and the editable text lists, the oshigata and map
// views, and the change of the oshigata directory.
#pragma once

#include <string>
#include <string_view>

namespace zanbex {

class MainForm;
class TTextEditForm;

// --- image window ---
void OpenImage1Click(MainForm& main);
// Save options dialog, then the picture of the image window in the format of the extension.
void SaveImage1Click(MainForm& main);
// The drawing surface (the page the record view drew last) to the clipboard.
void Copy1Click(MainForm& main);
// The image window's picture scaled to 95 % of the page in its limiting direction.
void PrintScreenClick(MainForm& main);
// The "Shrink" check box: fitted into the window keeping proportions, or at its own size.
void SstretchRatioOnOff(MainForm& main);

// The printed rectangle's size for a w x h picture on a P x Q page (at the page's top left).
struct PrintedSize {
  int width = 0, height = 0;
};
PrintedSize PrintScreenSize(int w, int h, int pageWidth, int pageHeight);

// --- text files ---
void TextFileButtonClick(MainForm& main);
void EditSSwordsClick(MainForm& main);
void EditSSKANJIClick(MainForm& main);
// The smith's text file: OshigataDirectory + trimmed reference + ".TXT".
std::string SmithTextFile(const MainForm& main);

// --- oshigata and map ---
void OshigataButtonClick(MainForm& main);
void MapButtonClick(MainForm& main);
void Viewmap1Click(MainForm& main);
void oshi_filesDblClick(MainForm& main);
void edit_oshilistClick(MainForm& main);
void edit_maplistClick(MainForm& main);
void ChangeOshiDirClick(MainForm& main);

// The province as a MAPLIST.DAT key: cut to 15, upper case, trimmed, cut before its first
// character that is not a letter A to Z, trimmed ("BIZEN(OSAFUNE)" gives "BIZEN").
std::string ProvinceKey(std::string_view province);
// The upper-case last four characters of a file name when they are one of the six picture
// extensions, else empty.
bool IsPictureFileName(std::string_view name);

}  // namespace zanbex
