#include "forms/image_save_dialog.h"

namespace zanbex {

const FormDesc kImageSaveDialog{
    "TImageSaveDlg",
    "Image Save options",
    {380, 200},
    {"System", 13},
    {
        {ControlKind::GroupBox, "GroupBox3", "Save resolution", {35, 23, 118, 132}},
        {ControlKind::RadioButton, "SaveRes4", "4 bit (16 colors)", {6, 16, 108, 17},
         {.parent = "GroupBox3"}},
        {ControlKind::RadioButton, "SaveRes4System", "4 bit System colors", {6, 34, 108, 17},
         {.parent = "GroupBox3"}},
        {ControlKind::RadioButton, "SaveRes8", "8 bit (256 colors)", {6, 52, 108, 17},
         {.parent = "GroupBox3"}},
        {ControlKind::RadioButton, "SaveRes24", "24 bit (true color)", {6, 70, 108, 17},
         {.parent = "GroupBox3"}},
        {ControlKind::RadioButton, "SaveResJpegGray", "JPeg GrayScale", {6, 88, 108, 17},
         {.parent = "GroupBox3"}},
        {ControlKind::RadioButton, "SaveResAuto", "Automatic", {6, 106, 108, 17},
         {.parent = "GroupBox3", .checked = true}},
        {ControlKind::Label, "QualityLabel", "JPG Save Quality ", {165, 27, 110, 16}},
        {ControlKind::NumberBox, "QualitySpin", "25", {280, 23, 60, 22},
         {.hint = "0 to 100 for jpeg saving quality", .minValue = 0, .maxValue = 100}},
        {ControlKind::Label, "SmoothLabel", "JPG Save Smoothing ", {165, 57, 110, 16}},
        {ControlKind::NumberBox, "Smoothspin", "0", {280, 53, 60, 22},
         {.hint = "0 to 100 for jpeg smoothing quality", .minValue = 0, .maxValue = 100}},
        {ControlKind::Label, "Label3", "Tiff Compression", {165, 87, 110, 16}},
        {ControlKind::ComboBox, "TiffCombo", "NONE", {280, 83, 90, 22},
         {.items = "NONE\nCCITT\nLZW\nPACKBITS"}},
        {ControlKind::Button, "OKBtn", "OK", {165, 160, 77, 27},
         {.modalResult = ModalResult::Ok, .isDefault = true}},
        {ControlKind::Button, "CancelBtn", "Cancel", {260, 160, 77, 27},
         {.modalResult = ModalResult::Cancel, .isCancel = true}},
    },
    {.fixed = true},
};

}  // namespace zanbex
