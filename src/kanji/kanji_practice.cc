#include "kanji/kanji_practice.h"

#include <chrono>

#include "app/main_form.h"
#include "eras/words.h"
#include "forms/form.h"
#include "kanji/sword_kanji.h"
#include "platform/shell.h"
#include "platform/text.h"
#include "platform/text_file.h"
#include "search/find_command.h"

namespace zanbex {

namespace {

constexpr int32_t kFirstLevelOne = 525;
constexpr int32_t kLastLevelOne = 3489;
constexpr int32_t kLastLevelTwo = 6929;
// Records 6878..6930 are not practised.
constexpr int32_t kFirstExcluded = 6878;
constexpr int32_t kLastExcluded = 6930;
// Picks tried before a dictionary without a usable record in the range gives up.
constexpr int kMaxPicks = 100000;
const std::string kNoTag = "      ";

void ReadError(MainForm& main, const TextFile& file, std::string_view name) {
  main.shell().message(MessageKind::Error, "Error",
                       "Cannot read " + (file.path().empty() ? std::string(name) : file.path()));
}

// Counts the lines of a text list from its first line; false when it is not open.
bool CountLines(TextFile& file, int32_t& count) {
  count = 0;
  if (!file.IsOpen()) return false;
  file.Rewind();
  std::string line;
  while (file.ReadLine(line)) ++count;
  return true;
}

// Skips `lines` lines from the first; false when the file ends first.
bool SkipLines(TextFile& file, int32_t lines) {
  file.Rewind();
  std::string skipped;
  for (int32_t i = 0; i < lines; ++i) {
    if (!file.ReadLine(skipped)) return false;
  }
  return true;
}

bool Blank(std::string_view text) { return Trimmed(text).empty(); }

// Reads the sword-related item PracticePick into the practice state; false (after a message)
// when its line cannot be read.
bool ReadSwordItem(MainForm& main, PracticeState& p) {
  p.current.Clear();
  if (p.PracticePick > p.WordLineCount) {
    TextFile& list = main.swordKanjiList();
    std::string line;
    int32_t number = 0;
    if (!list.IsOpen() || !SkipLines(list, p.PracticePick - p.WordLineCount - 1) ||
        !list.ReadLine(line) || !ParsePracticeKanjiLine(line, number, p.text)) {
      ReadError(main, list, kSwordKanjiListName);
      return false;
    }
    p.current.Add(number);
    return true;
  }
  TextFile& words = main.wordList();
  WordLine line;
  if (!words.IsOpen() || !SkipLines(words, p.PracticePick - 1) || !ReadWordLine(words, line)) {
    ReadError(main, words, kWordListFileName);
    return false;
  }
  for (int32_t n : line.numbers) p.current.Add(n);
  p.text = line.word;
  p.tag = line.tag;
  return true;
}

// The text of the dictionary item in the current buffer: its readings and meaning.
void DictionaryText(KanjiDictionary& dictionary, PracticeState& p) {
  const KanjiRecord& record = dictionary.Current();
  p.text = record.Readings.str();
  const std::string meaning = record.Meaning.str();
  if (!Blank(meaning)) p.text += "   (" + meaning + ")";
  p.tag = kNoTag;
  p.current.Clear();
  p.current.Add(p.dictionaryNumber);
}

// Reads record n, or marks the buffer as unreadable (reading "X", no meaning, number 0).
void ReadDictionaryItem(KanjiDictionary& dictionary, PracticeState& p, int32_t n) {
  p.dictionaryNumber = n;
  if (n > 0 && dictionary.ReadKanji(n)) return;
  dictionary.Current().Readings.assign("X");
  dictionary.Current().Meaning.assign("");
  p.dictionaryNumber = 0;
}

void DrawKanjiHalf(MainForm& main, PracticeState& p) {
  int16_t nextY = 0;
  DrawKanjiSequence(main.dictionary(), main.kanjiCanvas(), p.current, 10, 40, 0, nextY, 100, true,
                    true);
  p.KanjiShown = true;
}

void DrawReadingHalf(MainForm& main, PracticeState& p) {
  DrawWordLine(main.surface(), p.text, p.tag, 10, 80, p.ReadingShown);
}

int32_t Pick(PracticeState& p, int32_t lo, int32_t hi) {
  if (p.random) return p.random(lo, hi);
  return std::uniform_int_distribution<int32_t>(lo, hi)(p.engine);
}

}  // namespace

bool ParsePracticeKanjiLine(std::string_view line, int32_t& number, std::string& text) {
  std::size_t i = 0;
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  std::size_t end = i;
  while (end < line.size() && line[end] != ' ' && line[end] != '\t') ++end;
  const auto value = ParseInt(line.substr(i, end - i));
  if (end == i || !value) return false;
  number = *value;
  if (end < line.size()) ++end;  // the one character after the number
  text = std::string(line.substr(end, 12));
  return true;
}

void KANJIpracticeClick(MainForm& main) {
  PracticeState& p = main.state<PracticeState>();
  main.DisableRecordButtons();
  main.ClearView();
  p.KanjiShown = false;
  p.ReadingShown = false;
  Form& dialog = main.dialog("TKANJIPracDlg");
  if (main.shell().showModal(dialog) != ModalResult::Ok) return;
  main.ViewMode = 2;
  if (dialog.checked("SwRelButton")) {
    if (!CountLines(main.wordList(), p.WordLineCount)) {
      ReadError(main, main.wordList(), kWordListFileName);
      return;
    }
    if (!CountLines(main.swordKanjiList(), p.SwordKanjiLineCount)) {
      ReadError(main, main.swordKanjiList(), kSwordKanjiListName);
      return;
    }
  }
  p.engine.seed(static_cast<std::mt19937::result_type>(
      std::chrono::system_clock::now().time_since_epoch().count()));
  main.form().setEnabled("FindNextButton", true);
  main.form().setEnabled("FindPrevButton", false);
  PracticeStep(main);
}

void PracticeStep(MainForm& main) {
  PracticeState& p = main.state<PracticeState>();
  Form& dialog = main.dialog("TKANJIPracDlg");
  KanjiDictionary& dictionary = main.dictionary();
  if (p.KanjiShown && p.ReadingShown) {
    main.ClearView();
    p.KanjiShown = false;
    p.ReadingShown = false;
  }
  const bool newItem = !p.KanjiShown && !p.ReadingShown;
  if (newItem) p.tag = kNoTag;

  if (dialog.checked("SwRelButton")) {
    if (newItem) {
      const int32_t total = p.WordLineCount + p.SwordKanjiLineCount;
      if (total <= 0) {
        main.shell().message(MessageKind::Information, "KANJI Practice",
                             "There is nothing to practise: WORDS.DAT and NKANJI.DAT are empty.");
        return;
      }
      p.PracticePick = Pick(p, 1, total);
    }
    if (!ReadSwordItem(main, p)) return;
  } else if (newItem) {
    const int32_t last = dialog.checked("Lev1Button") ? kLastLevelOne : kLastLevelTwo;
    for (int tries = 0;; ++tries) {
      if (tries == kMaxPicks) {
        ReadDictionaryItem(dictionary, p, 0);
        break;
      }
      ReadDictionaryItem(dictionary, p, Pick(p, kFirstLevelOne, last));
      const int32_t n = p.dictionaryNumber;
      if (!Blank(dictionary.Current().Readings.str()) &&
          !(n >= kFirstExcluded && n <= kLastExcluded)) {
        break;
      }
    }
    DictionaryText(dictionary, p);
  } else {
    ReadDictionaryItem(dictionary, p, p.dictionaryNumber);
    DictionaryText(dictionary, p);
  }

  if (newItem) {
    if (dialog.checked("KFirstButton")) {
      DrawKanjiHalf(main, p);
    } else {
      DrawReadingHalf(main, p);
    }
  } else if (!p.ReadingShown) {
    DrawReadingHalf(main, p);
  } else if (!p.KanjiShown) {
    DrawKanjiHalf(main, p);
  }
  main.ShowSurface();
}

}  // namespace zanbex
