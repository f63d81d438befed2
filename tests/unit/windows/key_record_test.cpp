/*
 * Feeds hand-built console key records to KeyRecordDecoder and compares the PC keys that come out:
 * a code page 437 byte for a key that types something, an extended code for one that does not.
 * Single records each go to a fresh decoder. Whole sequences share one, because what a release of
 * Alt gives depends on the records before it. The break key is tested apart through IsBreakKey, as
 * it gives no PC key.
 */
#include "console/windows/key_record.hpp"

#include <gtest/gtest.h>
#include <windows.h>

#include <string_view>
#include <vector>

#include "unit/windows/pc_key_printer.hpp"

namespace console {

namespace {

using Keys = std::vector<PcKey>;

// The same number names different keys in the two kinds: Ext(72) is Up, while Ch(72) is the letter
// H.
PcKey Ext(std::uint8_t scan) { return PcKey::Extended(scan); }
PcKey Ch(std::uint8_t code) { return PcKey::Char(code); }

constexpr std::uint32_t kShiftDown = SHIFT_PRESSED;
constexpr std::uint32_t kLeftCtrl = LEFT_CTRL_PRESSED;
constexpr std::uint32_t kRightCtrl = RIGHT_CTRL_PRESSED;
constexpr std::uint32_t kLeftAlt = LEFT_ALT_PRESSED;
constexpr std::uint32_t kRightAlt = RIGHT_ALT_PRESSED;
// Windows reports AltGr as right Alt plus left Ctrl. The decoder has to tell this pair from plain
// Alt: AltGr+Q types @, whereas Alt+Q is the extended code 16.
constexpr std::uint32_t kAltGr = RIGHT_ALT_PRESSED | LEFT_CTRL_PRESSED;
// Windows sets this flag on the gray cursor keys, and also on the keypad's / and Enter. Without
// it, VK_HOME or VK_DELETE comes from the keypad with Num Lock off.
constexpr std::uint32_t kGray = ENHANCED_KEY;
// Lock keys that are on change no key's code.
constexpr std::uint32_t kLocks = NUMLOCK_ON | CAPSLOCK_ON | SCROLLLOCK_ON;

// The 1 is the repeat count. A character of 0 means that the key typed none, which leaves the
// virtual key and the state to decide the result.
KeyRecord Down(std::uint16_t virtual_key, char16_t character, std::uint32_t state = 0) {
  return KeyRecord{true, 1, virtual_key, character, state};
}

// The expected value is a list because one record can give no key, one key or, with a repeat
// count, several.
struct Row {
  std::string_view name;
  KeyRecord record;
  Keys expected;
};

// Each row on a decoder of its own, as the first record it reads.
void ExpectRows(const std::vector<Row>& rows) {
  for (const Row& row : rows) {
    // Made inside the loop so that keypad digits typed with Alt in one row cannot change what a
    // release of Alt gives in a later one.
    KeyRecordDecoder decoder;
    EXPECT_EQ(decoder.PcKeysOf(row.record), row.expected) << row.name;
  }
}

// The state defaults to 0, which suits the release of Alt itself: Alt is no longer held by then,
// yet the record may still carry a character.
KeyRecord Up(std::uint16_t virtual_key, char16_t character, std::uint32_t state = 0) {
  return KeyRecord{false, 1, virtual_key, character, state};
}

// For results that depend on earlier records. The expected keys are those of the whole sequence
// joined together, so a failure does not tell which record gave a key.
struct Sequence {
  std::string_view name;
  std::vector<KeyRecord> records;
  Keys expected;
};

// Each sequence read in order by one decoder: the keys of all its records.
void ExpectSequences(const std::vector<Sequence>& sequences) {
  for (const Sequence& sequence : sequences) {
    KeyRecordDecoder decoder;
    Keys keys;
    for (const KeyRecord& record : sequence.records) {
      // Most records in a sequence give an empty list, which adds nothing; the order of the keys
      // follows the order of the records.
      const Keys more = decoder.PcKeysOf(record);
      keys.insert(keys.end(), more.begin(), more.end());
    }
    EXPECT_EQ(keys, sequence.expected) << sequence.name;
  }
}

// Characters arrive as UTF-16 and leave as code page bytes, so U+00E9 becomes 130. One that the
// code page lacks, or half of a surrogate pair, gives no key at all rather than a substitute.
TEST(KeyRecord, CharactersGiveTheirCodePage437Byte) {
  ExpectRows({
      {"a", Down('A', u'a'), {Ch('a')}},
      {"Shift+A", Down('A', u'A', kShiftDown), {Ch('A')}},
      {"A with Caps Lock", Down('A', u'A', kLocks), {Ch('A')}},
      {"~", Down(VK_OEM_3, u'~', kShiftDown), {Ch('~')}},
      {"space", Down(VK_SPACE, u' '), {Ch(' ')}},
      {"keypad 7 with Num Lock", Down(VK_NUMPAD7, u'7', NUMLOCK_ON), {Ch('7')}},
      {"keypad /", Down(VK_DIVIDE, u'/', kGray), {Ch('/')}},
      {"e acute", Down(VK_OEM_2, u'\u00E9'), {Ch(130)}},
      {"pound sign", Down('3', u'\u00A3', kShiftDown), {Ch(156)}},
      {"sharp s", Down(VK_OEM_4, u'\u00DF'), {Ch(225)}},
      {"no-break space", Down(VK_SPACE, u'\u00A0'), {Ch(255)}},
      {"AltGr+Q types @", Down('Q', u'@', kAltGr), {Ch('@')}},
      {"AltGr+E types the euro sign, which the code page lacks", Down('E', u'\u20AC', kAltGr), {}},
      {"a lone surrogate", Down(0, u'\xD83D'), {}},
  });
}

// Control characters pass through as their own byte, so Ctrl+A is 1 and Ctrl+Z is 26. Ctrl+2 is
// the exception: its character 0 looks the same as no character, so the virtual key and Ctrl must
// lead to the extended code 3.
TEST(KeyRecord, KeysWithAControlCharacter) {
  ExpectRows({
      {"Enter", Down(VK_RETURN, u'\r'), {Ch(13)}},
      {"Ctrl+Enter", Down(VK_RETURN, u'\n', kLeftCtrl), {Ch(10)}},
      {"Esc", Down(VK_ESCAPE, u'\x1b'), {Ch(27)}},
      {"Backspace", Down(VK_BACK, u'\b'), {Ch(8)}},
      {"Ctrl+Backspace", Down(VK_BACK, u'\x7f', kLeftCtrl), {Ch(127)}},
      {"Ctrl+A", Down('A', u'\x01', kLeftCtrl), {Ch(1)}},
      {"Ctrl+C", Down('C', u'\x03', kLeftCtrl), {Ch(3)}},
      {"Ctrl+S", Down('S', u'\x13', kRightCtrl), {Ch(19)}},
      {"Ctrl+Z", Down('Z', u'\x1a', kLeftCtrl), {Ch(26)}},
      {"Ctrl+Shift+Z", Down('Z', u'\x1a', kLeftCtrl | kShiftDown), {Ch(26)}},
      {"Ctrl+[", Down(VK_OEM_4, u'\x1b', kLeftCtrl), {Ch(27)}},
      {"Ctrl+2 types byte 0", Down('2', 0, kLeftCtrl | kShiftDown), {Ext(3)}},
  });
}

// For F1 to F10 the code is a base plus the key's number: 58 plain, 83 with Shift, 93 with Ctrl
// and 103 with Alt, so Shift+F2 is 85 and Alt+F4 is 107. F11 and F12 fall outside this run. A
// character does not always win: Shift+Tab carries a tab but gives 15, and Alt+keypad Enter
// carries a carriage return but gives 166.
TEST(KeyRecord, KeysWithoutACharacterGiveTheirExtendedCode) {
  ExpectRows({
      {"F1", Down(VK_F1, 0), {Ext(59)}},
      {"F10", Down(VK_F10, 0), {Ext(68)}},
      {"F11", Down(VK_F11, 0), {Ext(133)}},
      {"F12", Down(VK_F12, 0), {Ext(134)}},
      {"Shift+F2", Down(VK_F2, 0, kShiftDown), {Ext(85)}},
      {"Shift+F6", Down(VK_F6, 0, kShiftDown), {Ext(89)}},
      {"Ctrl+F1", Down(VK_F1, 0, kLeftCtrl), {Ext(94)}},
      {"Alt+F4", Down(VK_F4, 0, kLeftAlt), {Ext(107)}},
      {"Ctrl+Alt+F1: Alt outranks Ctrl", Down(VK_F1, 0, kLeftCtrl | kLeftAlt), {Ext(104)}},
      {"F9", Down(VK_F9, 0), {Ext(67)}},
      {"gray PgUp", Down(VK_PRIOR, 0, kGray), {Ext(73)}},
      {"gray PgDn", Down(VK_NEXT, 0, kGray), {Ext(81)}},
      {"keypad PgDn without Num Lock", Down(VK_NEXT, 0), {Ext(81)}},
      {"gray Home", Down(VK_HOME, 0, kGray), {Ext(71)}},
      {"gray End", Down(VK_END, 0, kGray), {Ext(79)}},
      {"gray Up", Down(VK_UP, 0, kGray), {Ext(72)}},
      {"gray Down", Down(VK_DOWN, 0, kGray), {Ext(80)}},
      {"gray Left", Down(VK_LEFT, 0, kGray), {Ext(75)}},
      {"gray Right", Down(VK_RIGHT, 0, kGray), {Ext(77)}},
      {"gray Insert", Down(VK_INSERT, 0, kGray), {Ext(82)}},
      {"gray Delete", Down(VK_DELETE, 0, kGray), {Ext(83)}},
      {"Shift+gray Up is Up", Down(VK_UP, 0, kGray | kShiftDown), {Ext(72)}},
      {"Ctrl+gray Left", Down(VK_LEFT, 0, kGray | kLeftCtrl), {Ext(115)}},
      {"Ctrl+gray PgUp", Down(VK_PRIOR, 0, kGray | kRightCtrl), {Ext(132)}},
      {"Alt+gray Up", Down(VK_UP, 0, kGray | kLeftAlt), {Ext(152)}},
      {"Alt+gray Delete", Down(VK_DELETE, 0, kGray | kRightAlt), {Ext(163)}},
      {"keypad 5 without Num Lock", Down(VK_CLEAR, 0), {Ext(76)}},
      {"Ctrl+keypad 5", Down(VK_CLEAR, 0, kLeftCtrl), {Ext(143)}},
      {"Tab", Down(VK_TAB, u'\t'), {Ch(9)}},
      {"Shift+Tab", Down(VK_TAB, u'\t', kShiftDown), {Ext(15)}},
      {"Ctrl+Tab", Down(VK_TAB, 0, kLeftCtrl), {Ext(148)}},
      {"keypad Enter", Down(VK_RETURN, u'\r', kGray), {Ch(13)}},
      {"Ctrl+keypad Enter", Down(VK_RETURN, u'\n', kGray | kLeftCtrl), {Ch(10)}},
      {"Alt+keypad Enter", Down(VK_RETURN, u'\r', kGray | kLeftAlt), {Ext(166)}},
  });
}

// The code follows the key and not the character: Alt+A is 30 with either case, and Alt+1 is 120
// even where the key types &. Space and Esc keep their plain bytes under Alt, and a character
// beyond ASCII is typed, so U+00E4 gives 132.
TEST(KeyRecord, AltWithAKeyGivesItsPcCode) {
  ExpectRows({
      {"Alt+A", Down('A', u'a', kLeftAlt), {Ext(30)}},
      {"Alt+Shift+A", Down('A', u'A', kLeftAlt | kShiftDown), {Ext(30)}},
      {"Right Alt+Z", Down('Z', u'z', kRightAlt), {Ext(44)}},
      {"Alt+Q without a character", Down('Q', 0, kLeftAlt), {Ext(16)}},
      {"Ctrl+Alt+M without a character", Down('M', 0, kLeftCtrl | kLeftAlt), {Ext(50)}},
      {"Alt+1", Down('1', u'1', kLeftAlt), {Ext(120)}},
      {"Alt+0", Down('0', u'0', kLeftAlt), {Ext(129)}},
      {"Alt+1 on a layout where the key types &", Down('1', u'&', kLeftAlt), {Ext(120)}},
      {"Alt+-", Down(VK_OEM_MINUS, u'-', kLeftAlt), {Ext(130)}},
      {"Alt+=", Down(VK_OEM_PLUS, u'=', kLeftAlt), {Ext(131)}},
      {"Alt+[", Down(VK_OEM_4, u'[', kLeftAlt), {Ext(26)}},
      {"Alt+Backspace", Down(VK_BACK, u'\b', kLeftAlt), {Ext(14)}},
      {"Alt+Enter", Down(VK_RETURN, u'\r', kLeftAlt), {Ext(28)}},
      {"Alt+Tab", Down(VK_TAB, u'\t', kLeftAlt), {Ext(165)}},
      {"Alt+Space is Space", Down(VK_SPACE, u' ', kLeftAlt), {Ch(' ')}},
      {"Alt+Esc is Esc", Down(VK_ESCAPE, u'\x1b', kLeftAlt), {Ch(27)}},
      {"Alt with a character beyond ASCII types it",
       Down(VK_OEM_7, u'\u00E4', kLeftAlt),
       {Ch(132)}},
  });
}

// Alt held down with keypad keys types the character whose number they give; the console hands
// that character over with the release of Alt.
TEST(KeyRecord, AltWithTheKeypadTypesACharacterByItsNumber) {
  // The missing gray flag marks these as keypad keys, so they give nothing when pressed. With the
  // flag, Alt+Delete would be the extended code 163.
  ExpectRows({
      {"Alt+keypad 1 with Num Lock", Down(VK_NUMPAD1, 0, kLeftAlt | NUMLOCK_ON), {}},
      {"Alt+keypad 7 without Num Lock", Down(VK_HOME, 0, kLeftAlt), {}},
      {"Alt+keypad 5 without Num Lock", Down(VK_CLEAR, 0, kLeftAlt), {}},
      {"Alt+keypad Delete without Num Lock", Down(VK_DELETE, 0, kLeftAlt), {}},
  });
  // VK_MENU is the virtual key of Alt.
  const KeyRecord alt_down = Down(VK_MENU, 0, kLeftAlt);
  // With Num Lock off the digits come as cursor keys: Insert is 0 and Home is 7. The released
  // character still goes through the code page, so U+2591 gives 176, the number typed. In the last
  // sequence 6 and 5 give A, and those digits must be forgotten by the second release, or its q
  // would appear as a key after Alt+Q.
  ExpectSequences({
      {"keypad 1, 7, 6 with Num Lock",
       {alt_down, Down(VK_NUMPAD1, 0, kLeftAlt | NUMLOCK_ON), Up(VK_NUMPAD1, 0, kLeftAlt),
        Down(VK_NUMPAD7, 0, kLeftAlt | NUMLOCK_ON), Down(VK_NUMPAD6, 0, kLeftAlt | NUMLOCK_ON),
        Up(VK_MENU, u'\u2591')},
       {Ch(176)}},
      {"keypad 0 and 7 without Num Lock",
       {alt_down, Down(VK_INSERT, 0, kLeftAlt), Down(VK_HOME, 0, kLeftAlt), Up(VK_MENU, u'\x07')},
       {Ch(7)}},
      {"keypad 6 and 5, then Alt+Q, whose release gives no character",
       {alt_down, Down(VK_NUMPAD6, 0, kLeftAlt | NUMLOCK_ON),
        Down(VK_NUMPAD5, 0, kLeftAlt | NUMLOCK_ON), Up(VK_MENU, u'A'), alt_down,
        Down('Q', u'q', kLeftAlt), Up(VK_MENU, u'q')},
       {Ch('A'), Ext(16)}},
  });
}

// A console window hands the last character typed over with every release of Alt: after Alt with
// a letter or a digit, or with keypad Delete, it is no key.
TEST(KeyRecord, TheReleaseOfAltGivesACharacterOnlyAfterKeypadDigits) {
  const KeyRecord alt_down = Down(VK_MENU, 0, kLeftAlt);
  // Keypad Delete is no digit, so the character released after it is dropped. In the last sequence
  // the keypad 1 comes before Alt is down: it types its own character and must not count as a
  // digit entered with Alt.
  ExpectSequences({
      {"Alt+Q released Alt first",
       {alt_down, Down('Q', u'q', kLeftAlt), Up(VK_MENU, u'q')},
       {Ext(16)}},
      {"Alt+Q released Q first",
       {alt_down, Down('Q', u'q', kLeftAlt), Up('Q', u'q', kLeftAlt), Up(VK_MENU, 0)},
       {Ext(16)}},
      {"Alt+1", {alt_down, Down('1', u'1', kLeftAlt), Up(VK_MENU, u'1')}, {Ext(120)}},
      {"Alt+keypad Delete", {alt_down, Down(VK_DELETE, 0, kLeftAlt), Up(VK_MENU, u'.')}, {}},
      {"a release of Alt alone", {Up(VK_MENU, u'x')}, {}},
      {"keypad 1 without Alt, then Alt+C",
       {Down(VK_NUMPAD1, u'1', NUMLOCK_ON), alt_down, Down('C', u'c', kLeftAlt), Up(VK_MENU, u'c')},
       {Ch('1'), Ext(46)}},
  });
}

// Ctrl-Break comes as the key Cancel, with or without Ctrl's character; its release and the Pause
// key are none.
TEST(KeyRecord, CancelPressedIsTheBreakKey) {
  // The character 3 cannot decide this, as Ctrl+C carries it too. Only a press of VK_CANCEL
  // counts.
  const struct {
    std::string_view name;
    KeyRecord record;
    bool is_break;
  } rows[] = {
      {"Ctrl+Break from a window", Down(VK_CANCEL, 0, kLeftCtrl), true},
      {"Ctrl+Break, gray", Down(VK_CANCEL, 0, kLeftCtrl | kGray), true},
      {"Ctrl+Break with the character 3", Down(VK_CANCEL, u'\x03', kRightCtrl), true},
      {"release of Ctrl+Break", Up(VK_CANCEL, 0, kLeftCtrl), false},
      {"release of Pause after it", Up(VK_PAUSE, 0), false},
      {"Pause", Down(VK_PAUSE, 0), false},
      {"Ctrl+C", Down('C', u'\x03', kLeftCtrl), false},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(IsBreakKey(row.record), row.is_break) << row.name;
    // A caller that looks only at PcKeysOf would miss the break, since the list is empty for it
    // even when the record carries the character 3.
    if (row.is_break) {
      EXPECT_EQ(KeyRecordDecoder().PcKeysOf(row.record), Keys{}) << row.name << " gives no key";
    }
  }
}

// Ctrl+3 without a character gives nothing, unlike Ctrl+2, which has an extended code. A release
// of Alt with a character gives nothing here because no keypad digits came before it.
TEST(KeyRecord, RecordsThatAreNoKey) {
  ExpectRows({
      {"release of a", KeyRecord{false, 1, 'A', u'a', 0}, {}},
      {"release of Alt alone", KeyRecord{false, 1, VK_MENU, 0, 0}, {}},
      {"release of Alt with a character", KeyRecord{false, 1, VK_MENU, u'q', 0}, {}},
      {"Shift alone", Down(VK_SHIFT, 0, kShiftDown), {}},
      {"Ctrl alone", Down(VK_CONTROL, 0, kLeftCtrl), {}},
      {"Alt alone", Down(VK_MENU, 0, kLeftAlt), {}},
      {"Caps Lock", Down(VK_CAPITAL, 0, CAPSLOCK_ON), {}},
      {"Num Lock", Down(VK_NUMLOCK, 0, kGray | NUMLOCK_ON), {}},
      {"Pause", Down(VK_PAUSE, 0), {}},
      {"the Windows key", Down(VK_LWIN, 0, kGray), {}},
      {"Ctrl+3 without a character", Down('3', 0, kLeftCtrl), {}},
      {"a key the terminal could not name", Down(0, 0), {}},
  });
}

// The console may fold repeats into one record with a count, and the key is then given that many
// times. A count of 0 still gives one key, and a modifier gives none whatever its count.
TEST(KeyRecord, AHeldKeyRepeats) {
  ExpectRows({
      {"x three times", KeyRecord{true, 3, 'X', u'x', 0}, {Ch('x'), Ch('x'), Ch('x')}},
      {"PgDn twice", KeyRecord{true, 2, VK_NEXT, 0, kGray}, {Ext(81), Ext(81)}},
      {"a count of 0 is one press", KeyRecord{true, 0, 'Y', u'y', 0}, {Ch('y')}},
      {"a modifier repeating", KeyRecord{true, 5, VK_SHIFT, 0, kShiftDown}, {}},
  });
}

}  // namespace
}  // namespace console
