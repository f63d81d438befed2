#include "console/posix/key_decoder.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <span>

#include "console/code_page_437.hpp"
#include "console/control_bytes.hpp"
#include "console/posix/terminal_answers.hpp"

namespace console {
namespace {

constexpr PcKey kEscapeKey = PcKey::Char(kEscape);

// Parameter numbers beyond this mean no key; capping them keeps the arithmetic in range.
constexpr unsigned kMaxParameter = 10000;

std::uint8_t ByteAt(std::string_view bytes, std::size_t index) {
  return static_cast<std::uint8_t>(bytes[index]);
}

// ---- Plain bytes ---------------------------------------------------------------------------

// Characters and control characters are their own codes. Backspace sends 127 on most terminals
// where the PC gave 8; byte 0 is Ctrl-2 (or Ctrl-Space), which the PC gave as 0 then 3.
PcKey CodeOfByte(std::uint8_t byte) {
  if (byte == 0) {
    return PcKey::Extended(3);
  }
  if (byte == kDelete) {
    return PcKey::Char(kBackspace);
  }
  return PcKey::Char(byte);
}

// ---- Escape sequences ----------------------------------------------------------------------

bool IsParameterByte(std::uint8_t byte) { return byte >= 0x30 && byte <= 0x3F; }
bool IsIntermediateByte(std::uint8_t byte) { return byte >= 0x20 && byte <= 0x2F; }
bool IsFinalByte(std::uint8_t byte) { return byte >= 0x40 && byte <= 0x7E; }
bool IsDigit(std::uint8_t byte) { return byte >= '0' && byte <= '9'; }
bool IsIntroducer(std::uint8_t byte) { return byte == '[' || byte == 'O'; }

// A sequence after its Esc, from the introducer ([ or O) on.
struct Sequence {
  enum class Kind {
    kComplete,    // `length` bytes up to the final; `press` is empty for a sequence of no key
    kIncomplete,  // every byte so far may continue it
    kBroken,      // the byte at `length` cannot continue it
  };
  Kind kind;
  std::size_t length;
  std::optional<KeyPress> press;
  std::optional<TerminalAnswer> answer = {};
};

Sequence Complete(std::size_t length, std::optional<KeyPress> press) {
  return {Sequence::Kind::kComplete, length, press};
}
Sequence Incomplete(std::size_t length) { return {Sequence::Kind::kIncomplete, length, {}}; }
Sequence Broken(std::size_t length) { return {Sequence::Kind::kBroken, length, {}}; }

// Numeric parameters separated by ";", an empty one being 0. Keys send at most two; any other
// parameter byte (private markers, sub-parameters) means no key.
struct Parameters {
  std::array<unsigned, 2> values{};
  std::size_t count = 0;
};

std::optional<Parameters> ParseParameters(std::string_view text) {
  Parameters parameters;
  if (text.empty()) {
    return parameters;
  }
  parameters.count = 1;
  for (const char c : text) {
    const auto byte = static_cast<std::uint8_t>(c);
    if (byte == ';' && parameters.count < parameters.values.size()) {
      ++parameters.count;
    } else if (IsDigit(byte)) {
      unsigned& value = parameters.values[parameters.count - 1];
      value = std::min(value * 10 + (byte - '0'), kMaxParameter);
    } else {
      return std::nullopt;
    }
  }
  return parameters;
}

// The modifier parameter: 1 plus Shift 1, Alt 2, Ctrl 4 and Meta 8, which counts as Alt. Absent
// (0) is 1.
std::optional<Modifiers> ModifiersOf(unsigned parameter) {
  if (parameter == 0) {
    return kNone;
  }
  if (parameter > 16) {
    return std::nullopt;
  }
  const unsigned bits = parameter - 1;
  return Modifiers{(bits & 1U) != 0, (bits & 4U) != 0, (bits & 10U) != 0};
}

std::optional<KeyPress> WithModifierParameter(std::optional<KeyPress> press, unsigned parameter) {
  const std::optional<Modifiers> modifiers = ModifiersOf(parameter);
  if (!press || !modifiers) {
    return std::nullopt;
  }
  return KeyPress{press->key, Combine(press->modifiers, *modifiers)};
}

// A key as a terminal names it (a number or a final byte), with the modifiers the name implies.
struct KeyName {
  unsigned name;
  Key key;
  Modifiers modifiers = kNone;
};

std::optional<KeyPress> FindKey(std::span<const KeyName> names, unsigned name) {
  for (const KeyName& entry : names) {
    if (entry.name == name) {
      return KeyPress{entry.key, entry.modifiers};
    }
  }
  return std::nullopt;
}

// Keys numbered before a "~" (or rxvt's "$", "^", "@"). 1 and 4 are Home and End on the Linux
// console and in terminal multiplexers (a VT220 calls them Find and Select, which the PC lacks);
// 7 and 8 are rxvt's. 23 and 24 are F11 and F12 on every terminal, though the Linux console and
// rxvt send them for Shift+F1 and Shift+F2 as well: F11 and F12 win, since they cannot be sent
// any other way there. 25 to 34 are Shift+F3 to Shift+F10 on the Linux console and rxvt, where
// Shift with F1 to F10 moves up ten.
constexpr auto kNumberedKeys = std::to_array<KeyName>({
    {1, Key::kHome},        {2, Key::kInsert},      {3, Key::kDelete},      {4, Key::kEnd},
    {5, Key::kPageUp},      {6, Key::kPageDown},    {7, Key::kHome},        {8, Key::kEnd},
    {11, Key::kF1},         {12, Key::kF2},         {13, Key::kF3},         {14, Key::kF4},
    {15, Key::kF5},         {17, Key::kF6},         {18, Key::kF7},         {19, Key::kF8},
    {20, Key::kF9},         {21, Key::kF10},        {23, Key::kF11},        {24, Key::kF12},
    {25, Key::kF3, kShift}, {26, Key::kF4, kShift}, {28, Key::kF5, kShift}, {29, Key::kF6, kShift},
    {31, Key::kF7, kShift}, {32, Key::kF8, kShift}, {33, Key::kF9, kShift}, {34, Key::kF10, kShift},
});

// rxvt's finals in place of "~": "$" Shift, "^" Ctrl, "@" Ctrl+Shift.
Modifiers ModifiersOfTildeFinal(std::uint8_t final_byte) {
  switch (final_byte) {
    case '$':
      return kShift;
    case '^':
      return kCtrl;
    case '@':
      return kCtrlShift;
    default:
      return kNone;
  }
}

std::optional<KeyPress> NumberedKey(const Parameters& parameters, std::uint8_t final_byte) {
  if (parameters.count == 0) {
    return std::nullopt;
  }
  std::optional<KeyPress> press = FindKey(kNumberedKeys, parameters.values[0]);
  if (press) {
    press->modifiers = Combine(press->modifiers, ModifiersOfTildeFinal(final_byte));
  }
  return WithModifierParameter(press, parameters.values[1]);
}

// Keys named by their final byte after CSI. rxvt sends Shift with an arrow as a lower-case
// final; the Linux console sends keypad 5 as "G".
constexpr auto kCsiFinals = std::to_array<KeyName>({
    {'A', Key::kUp},
    {'B', Key::kDown},
    {'C', Key::kRight},
    {'D', Key::kLeft},
    {'H', Key::kHome},
    {'F', Key::kEnd},
    {'E', Key::kKeypad5},
    {'G', Key::kKeypad5},
    {'P', Key::kF1},
    {'Q', Key::kF2},
    {'R', Key::kF3},
    {'S', Key::kF4},
    {'Z', Key::kTab, kShift},
    {'a', Key::kUp, kShift},
    {'b', Key::kDown, kShift},
    {'c', Key::kRight, kShift},
    {'d', Key::kLeft, kShift},
});

// Keys named by their final byte after SS3: the application cursor mode's arrows, Home and End,
// F1 to F4, keypad Enter and 5, and rxvt's Ctrl with an arrow. PuTTY in its VT100+ mode goes on
// with F5 to F12. The application keypad sends its digits as "p" to "y" and its point as "n";
// they are taken with Num Lock off, as the terminals' descriptions name them (keypad 1 is End).
constexpr auto kSs3Finals = std::to_array<KeyName>({
    {'A', Key::kUp},          {'B', Key::kDown},         {'C', Key::kRight},
    {'D', Key::kLeft},        {'H', Key::kHome},         {'F', Key::kEnd},
    {'E', Key::kKeypad5},     {'M', Key::kKeypadEnter},  {'P', Key::kF1},
    {'Q', Key::kF2},          {'R', Key::kF3},           {'S', Key::kF4},
    {'T', Key::kF5},          {'U', Key::kF6},           {'V', Key::kF7},
    {'W', Key::kF8},          {'X', Key::kF9},           {'Y', Key::kF10},
    {'Z', Key::kF11},         {'[', Key::kF12},          {'a', Key::kUp, kCtrl},
    {'b', Key::kDown, kCtrl}, {'c', Key::kRight, kCtrl}, {'d', Key::kLeft, kCtrl},
    {'p', Key::kInsert},      {'q', Key::kEnd},          {'r', Key::kDown},
    {'s', Key::kPageDown},    {'t', Key::kLeft},         {'u', Key::kKeypad5},
    {'v', Key::kRight},       {'w', Key::kHome},         {'x', Key::kUp},
    {'y', Key::kPageUp},      {'n', Key::kDelete},
});

// The modifier parameter of a key named by a letter: none, a lone modifier ("CSI 5 A", as
// xterm's modifyCursorKeys 1 and older terminals send it; "SS3 5 P"), or 1 and the modifier
// ("CSI 1 ; 5 A", and after SS3 from VTE and mlterm). Absent is 0.
std::optional<unsigned> LetterModifierParameter(const Parameters& parameters) {
  if (parameters.count < 2) {
    return parameters.values[0];
  }
  if (parameters.values[0] > 1) {
    return std::nullopt;
  }
  return parameters.values[1];
}

std::optional<KeyPress> LetterKey(std::span<const KeyName> finals, std::string_view parameter_text,
                                  std::uint8_t final_byte) {
  const std::optional<Parameters> parameters = ParseParameters(parameter_text);
  if (!parameters) {
    return std::nullopt;
  }
  const std::optional<unsigned> modifier = LetterModifierParameter(*parameters);
  if (!modifier) {
    return std::nullopt;
  }
  return WithModifierParameter(FindKey(finals, final_byte), *modifier);
}

// Sequences that name one key whole. st sends these while the keypad is in its normal mode, as
// this program leaves it: Delete, Insert, and Shift or Ctrl with Home, End, Insert and Delete.
// "CSI L" is Insert on ANSI consoles and st's Ctrl+Insert, so Insert it is. st's Ctrl+Delete,
// "CSI M", is left out: it also begins a mouse report.
struct WholeSequence {
  std::string_view parameters;
  std::uint8_t final_byte;
  KeyPress press;
};

constexpr auto kWholeSequences = std::to_array<WholeSequence>({
    {"", 'P', {Key::kDelete, kNone}},
    {"2", 'K', {Key::kDelete, kShift}},
    {"4", 'h', {Key::kInsert, kNone}},
    {"4", 'l', {Key::kInsert, kShift}},
    {"", 'L', {Key::kInsert, kNone}},
    {"2", 'J', {Key::kHome, kShift}},
    {"", 'J', {Key::kEnd, kCtrl}},
    {"", 'K', {Key::kEnd, kShift}},
});

std::optional<KeyPress> WholeSequenceKey(std::string_view parameter_text, std::uint8_t final_byte) {
  for (const WholeSequence& entry : kWholeSequences) {
    if (entry.parameters == parameter_text && entry.final_byte == final_byte) {
      return entry.press;
    }
  }
  return std::nullopt;
}

std::optional<KeyPress> CsiKey(std::string_view parameter_text, std::string_view intermediates,
                               std::uint8_t final_byte) {
  if (!intermediates.empty()) {
    return std::nullopt;
  }
  if (const std::optional<KeyPress> press = WholeSequenceKey(parameter_text, final_byte)) {
    return press;
  }
  if (final_byte == '~' || final_byte == '$' || final_byte == '^' || final_byte == '@') {
    const std::optional<Parameters> parameters = ParseParameters(parameter_text);
    return parameters ? NumberedKey(*parameters, final_byte) : std::nullopt;
  }
  return LetterKey(kCsiFinals, parameter_text, final_byte);
}

// The terminal's answer to CSI c: CSI ? and its attributes, then "c".
bool IsDeviceAttributes(std::string_view parameter_text, std::string_view intermediates,
                        std::uint8_t final_byte) {
  return final_byte == 'c' && intermediates.empty() && parameter_text.starts_with('?');
}

// Where the parameter bytes that follow a sequence's introducer end.
std::size_t ParametersEnd(std::string_view sequence) {
  std::size_t end = 1;
  while (end < sequence.size() && IsParameterByte(ByteAt(sequence, end))) {
    ++end;
  }
  return end;
}

// CSI by the byte classes of ECMA-48: parameter bytes, intermediate bytes, one final byte. rxvt
// ends its Shift forms with "$", an intermediate byte by class; right after the parameters it is
// taken as the final, since no key sends an intermediate.
Sequence ParseCsi(std::string_view sequence) {
  const std::size_t parameters_end = ParametersEnd(sequence);
  std::size_t end = parameters_end;
  const bool rxvt_shift =
      parameters_end > 1 && end < sequence.size() && ByteAt(sequence, end) == '$';
  while (!rxvt_shift && end < sequence.size() && IsIntermediateByte(ByteAt(sequence, end))) {
    ++end;
  }
  if (end == sequence.size()) {
    return Incomplete(end);
  }
  const std::uint8_t final_byte = ByteAt(sequence, end);
  if (!rxvt_shift && !IsFinalByte(final_byte)) {
    return Broken(end);
  }
  const std::string_view parameter_text = sequence.substr(1, parameters_end - 1);
  const std::string_view intermediates = sequence.substr(parameters_end, end - parameters_end);
  if (IsDeviceAttributes(parameter_text, intermediates, final_byte)) {
    return Sequence{Sequence::Kind::kComplete, end + 1, {}, TerminalAnswer::kDeviceAttributes};
  }
  return Complete(end + 1, CsiKey(parameter_text, intermediates, final_byte));
}

// The Linux console's F1 to F5: CSI "[" and a letter.
Sequence ParseLinuxFunctionKey(std::string_view sequence) {
  if (sequence.size() < 3) {
    return Incomplete(sequence.size());
  }
  const std::uint8_t final_byte = ByteAt(sequence, 2);
  if (!IsFinalByte(final_byte)) {
    return Broken(2);
  }
  std::optional<KeyPress> press;
  if (final_byte >= 'A' && final_byte <= 'E') {
    press = KeyPress{static_cast<Key>(static_cast<int>(Key::kF1) + (final_byte - 'A')), kNone};
  }
  return Complete(3, press);
}

// SS3 and one final byte, with the parameters of a letter key between: older terminals send a
// lone modifier ("SS3 5 P"), VTE and mlterm 1 and the modifier ("SS3 1 ; 5 P"). Other parameters
// are swallowed whole with their final byte, so that none of them shows up as typed characters.
Sequence ParseSs3(std::string_view sequence) {
  const std::size_t end = ParametersEnd(sequence);
  if (end == sequence.size()) {
    return Incomplete(end);
  }
  const std::uint8_t final_byte = ByteAt(sequence, end);
  if (!IsFinalByte(final_byte)) {
    return Broken(end);
  }
  return Complete(end + 1, LetterKey(kSs3Finals, sequence.substr(1, end - 1), final_byte));
}

Sequence ParseSequence(std::string_view sequence) {
  if (sequence[0] == 'O') {
    return ParseSs3(sequence);
  }
  if (sequence.size() > 1 && sequence[1] == '[') {
    return ParseLinuxFunctionKey(sequence);
  }
  return ParseCsi(sequence);
}

// ---- Steps of the decoder ------------------------------------------------------------------

// One step consumes `length` bytes and gives at most one key or one answer of the terminal.
struct Step {
  std::size_t length;
  std::optional<PcKey> key;
  std::optional<TerminalAnswer> answer = {};
};

// Esc and an introducer with nothing after it that continues a sequence was Alt with "[" or
// "O"; with two Escs, the first was an Esc of its own.
Step IntroducerAlone(std::string_view bytes, std::size_t escapes) {
  if (escapes == 2) {
    return Step{1, kEscapeKey};
  }
  return Step{2, AltCodeOf(ByteAt(bytes, 1))};
}

// A sequence after one Esc, or after two: the second Esc is Alt, as rxvt and the Linux console
// send Alt with a function or cursor key.
std::optional<Step> DecodeSequence(std::string_view bytes, std::size_t escapes, bool settle) {
  const std::string_view sequence = bytes.substr(escapes);
  const Sequence parsed = ParseSequence(sequence);
  const bool introducer_only = parsed.length <= 1;
  if (parsed.kind == Sequence::Kind::kComplete) {
    if (!parsed.press) {
      return Step{escapes + parsed.length, std::nullopt, parsed.answer};
    }
    return Step{
        escapes + parsed.length,
        CodeOf({parsed.press->key, Combine(parsed.press->modifiers, escapes == 2 ? kAlt : kNone)})};
  }
  if (parsed.kind == Sequence::Kind::kIncomplete) {
    if (!settle && sequence.size() <= kMaxSequenceLength) {
      return std::nullopt;
    }
    if (!settle || !introducer_only) {
      return Step{bytes.size(), std::nullopt};
    }
    return IntroducerAlone(bytes, escapes);
  }
  if (!introducer_only) {  // broken
    return Step{escapes + parsed.length, std::nullopt};
  }
  return IntroducerAlone(bytes, escapes);
}

// Esc Esc: Alt with a function or cursor key when a sequence follows; otherwise the first Esc is
// a key of its own. The PC's Alt+Esc exists only on the 101-key keyboard's extended read, and
// two Escs typed ahead are far likelier, so Esc Esc gives two Escs.
std::optional<Step> DecodeDoubleEscape(std::string_view bytes, bool settle) {
  if (bytes.size() == 2) {
    return settle ? std::optional<Step>(Step{1, kEscapeKey}) : std::nullopt;
  }
  if (IsIntroducer(ByteAt(bytes, 2))) {
    return DecodeSequence(bytes, 2, settle);
  }
  return Step{1, kEscapeKey};
}

// The terminal's answer to the colour question. Esc and "]" alone, or before a byte that cannot
// continue the answer, were Alt with "]". It is looked at only as far as an unfinished sequence is
// held, so that an answer too long to be held is dropped there however its bytes were split.
std::optional<Step> DecodeOsc(std::string_view bytes, bool settle) {
  const OscAnswer parsed = ParseOscAnswer(bytes.substr(1, kMaxSequenceLength + 1));
  const bool introducer_only = parsed.length <= 1;
  switch (parsed.kind) {
    case OscAnswer::Kind::kComplete:
      return Step{1 + parsed.length, std::nullopt, parsed.answer};
    case OscAnswer::Kind::kIncomplete:
      if (!settle && parsed.length <= kMaxSequenceLength) {
        return std::nullopt;
      }
      if (!settle || !introducer_only) {
        return Step{1 + parsed.length, std::nullopt};
      }
      break;
    case OscAnswer::Kind::kBroken:
      if (!introducer_only) {
        return Step{1 + parsed.length, std::nullopt};
      }
      break;
  }
  return Step{2, AltCodeOf(ByteAt(bytes, 1))};
}

// Esc alone is the Esc key once its wait has passed; Esc with a sequence is that key; Esc with
// another byte is Alt with that key. Esc with a non-ASCII character is dropped and the character
// stands as typed, since the PC has no Alt code for it.
std::optional<Step> DecodeEscape(std::string_view bytes, bool settle) {
  if (bytes.size() == 1) {
    return settle ? std::optional<Step>(Step{1, kEscapeKey}) : std::nullopt;
  }
  const std::uint8_t next = ByteAt(bytes, 1);
  if (IsIntroducer(next)) {
    return DecodeSequence(bytes, 1, settle);
  }
  if (next == ']') {
    return DecodeOsc(bytes, settle);
  }
  if (next == kEscape) {
    return DecodeDoubleEscape(bytes, settle);
  }
  if (next >= 0x80) {
    return Step{1, std::nullopt};
  }
  return Step{2, AltCodeOf(next)};
}

// ---- UTF-8 ---------------------------------------------------------------------------------

// Bytes in a character that a lead byte announces; 0 for a byte that cannot lead one (a
// continuation byte, an overlong lead, beyond U+10FFFF).
std::size_t Utf8Length(std::uint8_t lead) {
  if (lead >= 0xC2 && lead <= 0xDF) {
    return 2;
  }
  if (lead >= 0xE0 && lead <= 0xEF) {
    return 3;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    return 4;
  }
  return 0;
}

// The second byte's range excludes overlong forms, surrogates and code points past U+10FFFF.
bool IsContinuation(std::uint8_t lead, std::size_t index, std::uint8_t byte) {
  std::uint8_t low = 0x80;
  std::uint8_t high = 0xBF;
  if (index == 1) {
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  }
  return byte >= low && byte <= high;
}

// A character the code page holds gives its byte; any other gives no key. Invalid bytes are
// dropped up to the byte that broke the character, which is decoded afresh.
std::optional<Step> DecodeUtf8(std::string_view bytes, bool settle) {
  const std::uint8_t lead = ByteAt(bytes, 0);
  const std::size_t length = Utf8Length(lead);
  if (length == 0) {
    return Step{1, std::nullopt};
  }
  char32_t code_point = lead & (0x7FU >> length);
  for (std::size_t index = 1; index < length; ++index) {
    if (index == bytes.size()) {
      return settle ? std::optional<Step>(Step{index, std::nullopt}) : std::nullopt;
    }
    const std::uint8_t byte = ByteAt(bytes, index);
    if (!IsContinuation(lead, index, byte)) {
      return Step{index, std::nullopt};
    }
    code_point = (code_point << 6) | (byte & 0x3FU);
  }
  // The glyphs of the control bytes give no key: a typed arrow must not act as Esc.
  const std::optional<std::uint8_t> cp437 = ByteOf(code_point);
  if (!cp437 || *cp437 < 0x20) {
    return Step{length, std::nullopt};
  }
  return Step{length, PcKey::Char(*cp437)};
}

std::optional<Step> DecodeStep(std::string_view bytes, bool settle) {
  const std::uint8_t first = ByteAt(bytes, 0);
  if (first == kEscape) {
    return DecodeEscape(bytes, settle);
  }
  if (first >= 0x80) {
    return DecodeUtf8(bytes, settle);
  }
  return Step{1, CodeOfByte(first)};
}

}  // namespace

DecodeResult DecodeKeys(std::string_view input, bool settle) {
  DecodeResult result;
  while (result.consumed < input.size()) {
    const std::optional<Step> step = DecodeStep(input.substr(result.consumed), settle);
    if (!step) {
      break;
    }
    if (step->key) {
      result.keys.push_back(*step->key);
    }
    if (step->answer) {
      result.answers.push_back(*step->answer);
    }
    result.consumed += step->length;
  }
  return result;
}

}  // namespace console
