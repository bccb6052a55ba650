#include "edit/blade_info.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "forms/form.h"
#include "platform/text.h"

namespace zanbex {

namespace {

constexpr BladeChoice kShape[] = {{"shinogi_but", 'A', 0},
                                  {"hira_but", 'B', 0},
                                  {"shobu_but", 'C', 0},
                                  {"oth_shape_but", 'D', 0},
                                  {"unokubi_but", 'E', 0}};
constexpr BladeChoice kSoriType[] = {
    {"torii_but", 'A', 0}, {"koshi_but", 'B', 0}, {"saki_but", 'C', 0}};
constexpr BladeChoice kMune[] = {
    {"ihori_but", 'A', 0}, {"mitsu_but", 'B', 0}, {"maru_but", 'C', 0}};
constexpr BladeChoice kBoshi[] = {{"omaru_but", 'A', 0},     {"komaru_but", 'B', 0},
                                  {"midkom_but", 'C', 0},    {"yakizume_but", 'D', 0},
                                  {"jizo_but", 'E', 0},      {"hakikake_but", 'F', 0},
                                  {"boshiother_but", 'Z', 0}};
constexpr BladeChoice kKissaki[] = {
    {"chu_but", 'A', 0}, {"ko_but", 'B', 0}, {"o_but", 'C', 0}, {"kissakinone_but", 'Z', 0}};
constexpr BladeChoice kNakago[] = {{"funagata_but", 'A', 0},
                                   {"furisode_but", 'B', 0},
                                   {"tanago_but", 'C', 0},
                                   {"kijimomo_but", 'D', 0}};
constexpr BladeChoice kJiri[] = {{"iriyamagata_but", 'A', 0},
                                 {"kurijiri_but", 'B', 0},
                                 {"kengyo_but", 'C', 0},
                                 {"kiri_but", 'D', 0}};
constexpr BladeChoice kYasuri[] = {
    {"kiriyasuri_but", 'A', 0}, {"kattesagari_but", 'B', 0}, {"katteagari_but", 'C', 0},
    {"sujikai_but", 'D', 0},    {"takanoha_but", 'E', 0},    {"gyakutakanoha_but", 'F', 0},
    {"higaki_but", 'G', 0},     {"kirisujikai_but", 'H', 0}, {"kesho_but", 'I', 0},
    {"sensuki_but", 'J', 0},    {"yasurinone_but", 'Z', 0}};
constexpr BladeChoice kYakidashi[] = {
    {"sugu_yakidashi_but", 'A', 0}, {"notare_yakidashi_but", 'B', 0},
    {"koshiba_but", 'C', 0},        {"yakikomu_but", 'D', 0},
    {"yakiotoshi_but", 'E', 0},     {"none_yakidashi_but", 'Z', 0}};
constexpr BladeChoice kYakidashiLength[] = {
    {"yakidashi_long_but", 'A', 0}, {"yakidashi_med_but", 'B', 0}, {"yakidashi_short_but", 'C', 0}};
constexpr BladeChoice kBladeType[] = {{"katana_but", 'A', 0},   {"wakizashi_but", 'B', 0},
                                      {"tanto_but", 'C', 0},    {"naginata_but", 'D', 0},
                                      {"yari_but", 'E', 0},     {"aikuchi_but", 'F', 0},
                                      {"kogatana_but", 'G', 0}, {"other_blade_but", 'Z', 0}};

constexpr BladeGroup kCodeGroups[] = {
    {{0, 8}, kShape},     {{0, 9}, kSoriType},        {{0, 10}, kMune},    {{1, 6}, kBoshi},
    {{1, 7}, kKissaki},   {{1, 8}, kNakago},          {{1, 9}, kJiri},     {{1, 10}, kYasuri},
    {{2, 6}, kYakidashi}, {{2, 7}, kYakidashiLength}, {{2, 8}, kBladeType}};

constexpr BladeChoice kKitae[] = {
    {"itame_chk", 0, 1}, {"koitame_chk", 0, 2},  {"mokume_chk", 0, 4},   {"masame_chk", 0, 8},
    {"muji_chk", 0, 16}, {"ayasugi_chk", 0, 32}, {"komokume_chk", 0, 64}};
constexpr BladeChoice kHamon1[] = {
    {"sugu_chk", 0, 1},       {"gunome_chk", 0, 2}, {"midare_chk", 0, 4},  {"notare_chk", 0, 8},
    {"hitatsura_chk", 0, 16}, {"choji_chk", 0, 32}, {"togari_chk", 0, 64}, {"toran_chk", 0, 128}};
constexpr BladeChoice kHamon2[] = {{"yahazu_chk", 0, 1},    {"kikusui_chk", 0, 2},
                                   {"sudare_chk", 0, 4},    {"hako_chk", 0, 8},
                                   {"mimigata_chk", 0, 16}, {"sanbonsugi_chk", 0, 32},
                                   {"small_chk", 0, 64},    {"large_chk", 0, 128}};
constexpr BladeChoice kActivity[] = {
    {"sunagashi_chk", 0, 1}, {"chikei_chk", 0, 2}, {"ashi_chk", 0, 4}, {"inazuma_chk", 0, 8},
    {"kinsuji_chk", 0, 16},  {"jinie_chk", 0, 32}, {"nie_chk", 0, 64}, {"nioi_chk", 0, 128}};
constexpr BladeChoice kUtsuri[] = {{"utsuri_chk", 0, 1}};
constexpr BladeChoice kStamps[] = {
    {"seki_chk", 0, 1}, {"showa_chk", 0, 2}, {"star_chk", 0, 4}, {"kokuin_chk", 0, 8}};
// MUMEI, NIJI-MEI and "3 or more" are radio buttons: set in this order, the last set one wins.
constexpr BladeChoice kMei[] = {{"mumei_but", 0, 1},
                                {"nijimei_but", 0, 2},
                                {"nagamei_but", 0, 4},
                                {"dated_chk", 0, 8},
                                {"sosho_chk", 0, 16}};
constexpr BladeChoice kPapers[] = {{"nthk_chk", 0, 1},
                                   {"nbthk_chk", 0, 2},
                                   {"otherpaper_chk", 0, 4},
                                   {"horimono_chk", 0, 8},
                                   {"hi_chk", 0, 16}};
constexpr BladeChoice kHamon3[] = {
    {"tobiyaki_chk", 0, 1}, {"muneyaki_chk", 0, 2}, {"nijuba_chk", 0, 4}};

constexpr BladeGroup kFlagGroups[] = {{{1, 1}, kKitae},    {{1, 2}, kHamon1}, {{1, 3}, kHamon2},
                                      {{1, 4}, kActivity}, {{1, 5}, kUtsuri}, {{2, 1}, kStamps},
                                      {{2, 2}, kMei},      {{2, 3}, kPapers}, {{2, 4}, kHamon3}};

constexpr BladePosition kShinogiAt{2, 5};
constexpr BladePosition kMekugiAnaAt{2, 9};
// SHINOGI height and SHINOGI-JI width by letter A..F.
constexpr std::array<std::pair<std::string_view, std::string_view>, 6> kShinogi{{
    {"shinogi_low_but", "shinogi_med_but"},
    {"shinogi_low_but", "shinogi_wid_but"},
    {"shinogi_low_but", "shinogi_nar_but"},
    {"shinogi_high_but", "shinogi_med_but"},
    {"shinogi_high_but", "shinogi_wid_but"},
    {"shinogi_high_but", "shinogi_nar_but"},
}};

// Groups and edit boxes that only a blade database shows.
constexpr std::string_view kBladeControls[] = {
    "Nagasa_lb",    "Nagasa_ed",   "shape_box",   "Sori_lb",      "Sori_ed",
    "sori_box",     "kitae_box",   "hamon_box",   "boshi_box",    "blade_type_box",
    "activity_box", "nakago_box",  "jiri_box",    "yasuri_box",   "yakidashi_box",
    "mei_box",      "mune_box",    "kissaki_box", "mekugiana_ed", "mekugiana_lb",
    "stamps_box",   "origami_box", "misc_box"};

char At(const std::string& info, BladePosition p) { return info[p.field * 10 + p.index - 1]; }

SmithField MiscField(int field) {
  return field == 0 ? SmithField::Misc1 : field == 1 ? SmithField::Misc2 : SmithField::Misc3;
}

// A decimal number of digits with at most one full stop; nullopt for anything else.
std::optional<double> ParseDecimal(std::string_view text) {
  int digits = 0, stops = 0;
  for (char c : text) {
    if (c >= '0' && c <= '9')
      ++digits;
    else if (c == '.')
      ++stops;
    else
      return std::nullopt;
  }
  if (digits == 0 || stops > 1) return std::nullopt;
  return std::strtod(std::string(text).c_str(), nullptr);
}

std::string RightAligned(std::string text, int width) {
  if (static_cast<int>(text.size()) < width) text.insert(0, width - text.size(), ' ');
  return text;
}

}  // namespace

std::span<const BladeGroup> BladeCodeGroups() { return kCodeGroups; }
std::span<const BladeGroup> BladeFlagGroups() { return kFlagGroups; }

std::string BladeInfoText(const SmithRecord& record) {
  std::string info;
  for (const auto* misc : {&record.Misc1, &record.Misc2, &record.Misc3}) {
    std::string text = misc->str();
    text.resize(10, ' ');
    info += text;
  }
  return info;
}

std::string FormatBladeLength(std::string_view stored, int width) {
  const int32_t tenths = StrToInt(Trimmed(stored));
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%*.1f", width, tenths / 10.0);
  return buffer;
}

std::string StoreBladeLength(std::string_view typed, double limit, int width) {
  std::string text(typed);
  for (char& c : text) {
    if (!(c >= '0' && c <= '9') && c != '.') c = ' ';
  }
  TrimText(text);
  if (text.empty()) text = "0";
  double value = ParseDecimal(text).value_or(0.0);
  if (value > limit) value = 0.0;
  const long tenths = std::lrint(value * 10.0);
  return RightAligned(std::to_string(tenths), width);
}

void ShowBladePages(Form& dialog, bool bladeDatabase) {
  dialog.setVisible("not_blade_lbl1", !bladeDatabase);
  dialog.setVisible("not_blade_lbl2", !bladeDatabase);
  for (std::string_view name : kBladeControls) dialog.setVisible(name, bladeDatabase);
  for (std::string_view name : {"EdMisc1", "EdMisc2", "EdMisc3"}) {
    dialog.setVisible(name, !bladeDatabase);
  }
}

void ShapeButtonClicked(Form& dialog, std::string_view button) {
  const bool show = button != "hira_but";
  dialog.setVisible("shinogi_box", show);
  dialog.setVisible("shinogiji_box", show);
}

void FillBladePages(Form& dialog, const SmithRecord& record) {
  const std::string info = BladeInfoText(record);
  for (const BladeGroup& group : kCodeGroups) {
    const char code = At(info, group.at);
    for (const BladeChoice& choice : group.choices) {
      const bool on = code == choice.letter;
      dialog.setChecked(choice.control, on);
      // Checking a shape button from the program acts as its click.
      if (on && group.choices.data() == kShape) ShapeButtonClicked(dialog, choice.control);
    }
  }
  const char shinogi = At(info, kShinogiAt);
  if (shinogi >= 'A' && shinogi <= 'F') {
    const auto& [height, width] = kShinogi[shinogi - 'A'];
    dialog.setChecked(height, true);
    dialog.setChecked(width, true);
  }
  for (const BladeGroup& group : kFlagGroups) {
    const uint8_t flags = static_cast<uint8_t>(static_cast<uint8_t>(At(info, group.at)) - 32);
    for (const BladeChoice& choice : group.choices) {
      dialog.setChecked(choice.control, (flags & choice.value) != 0);
    }
  }
  dialog.setText("Nagasa_ed", FormatBladeLength(info.substr(0, 4), 5));
  dialog.setText("Sori_ed", FormatBladeLength(info.substr(4, 3), 4));
  dialog.setText("mekugiana_ed", std::string(1, At(info, kMekugiAnaAt)));
}

void WriteBladePages(const Form& dialog, SmithRecord& record) {
  std::string info(30, ' ');
  info.replace(0, 4, StoreBladeLength(dialog.text("Nagasa_ed"), 999.0, 4));
  info.replace(4, 3, StoreBladeLength(dialog.text("Sori_ed"), 99.0, 3));
  std::string mekugi = dialog.text("mekugiana_ed");
  if (mekugi < "0" || mekugi > "9") mekugi = "0";
  auto put = [&](BladePosition p, char c) { info[p.field * 10 + p.index - 1] = c; };
  put(kMekugiAnaAt, mekugi[0]);
  for (const BladeGroup& group : kCodeGroups) {
    for (const BladeChoice& choice : group.choices) {
      if (dialog.checked(choice.control)) put(group.at, choice.letter);
    }
  }
  for (std::size_t i = 0; i < kShinogi.size(); ++i) {
    if (dialog.checked(kShinogi[i].first) && dialog.checked(kShinogi[i].second)) {
      put(kShinogiAt, static_cast<char>('A' + i));
    }
  }
  for (const BladeGroup& group : kFlagGroups) {
    unsigned code = 32;
    for (const BladeChoice& choice : group.choices) {
      if (dialog.checked(choice.control)) code += choice.value;
    }
    put(group.at, static_cast<char>(code & 0xFF));
  }
  for (int field = 0; field < 3; ++field) {
    record.set(MiscField(field), std::string_view(info).substr(field * 10, 10));
  }
}

void SetBladeDefaults(Form& dialog) {
  dialog.setChecked("katana_but", true);
  for (std::string_view box : {"Nagasa_ed", "Sori_ed", "mekugiana_ed"}) dialog.setText(box, "0");
  dialog.setChecked("torii_but", true);
  dialog.setChecked("shinogi_but", true);
  ShapeButtonClicked(dialog, "shinogi_but");
  for (std::string_view name :
       {"shinogi_low_but", "shinogi_med_but", "ihori_but", "itame_chk", "none_yakidashi_but",
        "yakidashi_med_but", "kissakinone_but", "boshiother_but", "funagata_but", "iriyamagata_but",
        "yasurinone_but", "mumei_but"}) {
    dialog.setChecked(name, true);
  }
}

}  // namespace zanbex
