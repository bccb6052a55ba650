#include "search/text_search.h"

#include "app/main_form.h"
#include "forms/form.h"
#include "platform/paths.h"
#include "platform/shell.h"
#include "platform/text.h"
#include "platform/text_file.h"
#include "view/surface.h"

namespace zanbex {

namespace {
constexpr std::size_t kLineLength = 80;
}  // namespace

std::vector<TextSearchHit> SearchTextFiles(const std::string& directory, std::string_view phrase,
                                           std::string* unreadable) {
  std::vector<TextSearchHit> hits;
  for (const std::string& name : ListDirectory(directory, "*.TXT")) {
    const std::string path = JoinPath(directory, name);
    if (DirectoryExists(path)) continue;
    TextFile file;
    if (!file.Open(path)) {
      if (unreadable) *unreadable = path;
      break;
    }
    std::string line;
    while (file.ReadLine(line, kLineLength)) {
      UpperCaseInPlace(line);
      if (!phrase.empty() && line.find(phrase) != std::string::npos) {
        hits.push_back({name, line});
        break;
      }
    }
  }
  return hits;
}

void TextSearchClick(MainForm& main) {
  main.DisableRecordButtons();
  main.ClearView();
  const std::string directory = main.OshigataDirectory;
  if (!DirectoryExists(directory)) {
    main.shell().message(MessageKind::Error, "Error", "Cannot open the directory " + directory);
    return;
  }
  Form& dialog = main.dialog("TNENGODialog");
  dialog.setCaption("Search for a word/phrase in the TXT files");
  dialog.setText("Label1", "Enter a word or phrase:");
  dialog.setText("Edit1", "");
  if (main.shell().showModal(dialog) != ModalResult::Ok) return;

  Surface& surface = main.surface();
  surface.TextOut(10, 10, "Files containing the string:");
  std::string phrase = dialog.text("Edit1").substr(0, kLineLength);
  TrimText(phrase);
  UpperCaseInPlace(phrase);
  std::string unreadable;
  {
    BusyCursor busy(main.shell());
    int y = 30;
    for (const TextSearchHit& hit : SearchTextFiles(directory, phrase, &unreadable)) {
      surface.TextOut(10, y, hit.file);
      surface.TextOut(30, y + 20, "\"" + hit.line + "\"");
      y += 40;
    }
  }
  main.ShowSurface();
  if (!unreadable.empty()) {
    main.shell().message(MessageKind::Error, "Error", "Cannot read " + unreadable);
  }
}

}  // namespace zanbex
