/*
 * Checks DecodeKeys, which turns the bytes a terminal sends into PC key codes and into the
 * terminal's answers, against tables of byte strings and expected results. Each call returns what
 * it decoded and how many bytes it consumed; the caller erases that prefix and appends new bytes
 * to what is left. The second argument tells whether an unfinished tail may wait for more input
 * (false) or has to be resolved now (true). The key and answer tables run both in one call and
 * byte by byte, so the result cannot depend on how reads split the input.
 */
#include "console/posix/key_decoder.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace console {

// Lets googletest print keys readably in failed comparisons: Ext(59) shows as "0,59" and Ch(13) as
// "13". It is found by argument-dependent lookup, so it has to stay in PcKey's namespace; inside
// the unnamed namespace below it would not be found. The casts make the stream write numbers and
// not characters.
void PrintTo(const PcKey& key, std::ostream* out) {
  if (key.IsExtended()) {
    *out << "0," << static_cast<int>(key.scan);
  } else {
    *out << static_cast<int>(key.code);
  }
}

namespace {

using Keys = std::vector<PcKey>;

// A key without a character of its own, which a PC program reads as 0 followed by the scan code:
// Ext(72) is Up.
PcKey Ext(std::uint8_t scan) { return PcKey::Extended(scan); }
// A key that gives a single code, such as Ch(13) for Enter.
PcKey Ch(std::uint8_t code) { return PcKey::Char(code); }

// Esc and the bytes after it: in one literal, a hex digit after "\x1b" would join the escape.
std::string Esc(std::string_view rest) { return "\x1b" + std::string(rest); }

// Makes a byte sequence readable in failure messages. Bytes outside printable ASCII are written in
// decimal in spite of the "\x" before them: "\xc3\xa9" becomes "\x195 \x169 ", and "\x1b[A"
// becomes "ESC [A".
std::string Visible(std::string_view bytes) {
  std::string text;
  for (const char c : bytes) {
    // Where plain char is signed, 0xc3 would be negative: it would pass the test for control bytes
    // and print as -61.
    const auto byte = static_cast<unsigned char>(c);
    if (byte == 0x1B) {
      text += "ESC ";
    } else if (byte < 0x20 || byte >= 0x7F) {
      text += "\\x" + std::to_string(byte) + " ";
    } else {
      text += c;
    }
  }
  return text;
}

// Feeds bytes one at a time, keeping the unconsumed tail as the console does, never settling.
struct Trickle {
  Keys keys;
  // Bytes no call has consumed yet; empty at the end when the input was decoded completely.
  std::string pending;
  // How many keys had come out before the final byte was fed; 0 means that no shorter prefix was
  // taken for a key.
  std::size_t keys_before_last_byte = 0;
};

// Plays the caller's part for the slowest possible input. For "\x1b[A" the first two calls see
// "\x1b" and "\x1b[" and consume nothing; the third sees all three bytes, gives Ext(72) and
// consumes 3, which leaves pending empty.
Trickle FeedByteByByte(std::string_view bytes) {
  Trickle trickle;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // The count is taken before the last byte is decoded, so that the keys this byte completes are
    // not in it. Empty input never gets here and leaves it 0.
    if (i + 1 == bytes.size()) {
      trickle.keys_before_last_byte = trickle.keys.size();
    }
    trickle.pending += bytes[i];
    const DecodeResult result = DecodeKeys(trickle.pending, false);
    trickle.keys.insert(trickle.keys.end(), result.keys.begin(), result.keys.end());
    // Only the consumed prefix goes. Clearing everything would lose the start of a split sequence,
    // and keeping it would decode the same key again on the next round.
    trickle.pending.erase(0, result.consumed);
  }
  return trickle;
}

// One key and every byte sequence that terminals send for it.
struct KeyRow {
  // Used only to name the row in failure messages.
  std::string_view key;
  PcKey expected;
  // Each entry is a complete input of its own, not a part of a longer one. They are std::string
  // and not C strings because Ctrl+2 is sent as a zero byte, which has to be given with an
  // explicit length.
  std::vector<std::string> sends;
};

// The table two tests share, built on the first call. An entry has to meet both tests: decoded
// unsettled it gives exactly its one key, and no shorter prefix of it gives a key. That is why
// Alt+O lists only Esc and "o": Esc and "O" also begins the SS3 sequences, so it has to wait, and
// it is checked in the table of unfinished tails. For the same reason Alt+[ is listed only with
// "{" and Alt+] without a plain "]".
const std::vector<KeyRow>& KeyRows() {
  static const std::vector<KeyRow> rows = {
      // Function keys: xterm and tmux, the Linux console, rxvt, the SS3 form with a modifier
      // (alone in older terminals, after 1 in VTE), PuTTY's VT100+ mode.
      {"F1", Ext(59), {"\x1bOP", "\x1b[[A", "\x1b[11~"}},
      {"F2", Ext(60), {"\x1bOQ", "\x1b[[B", "\x1b[12~"}},
      {"F3", Ext(61), {"\x1bOR", "\x1b[[C", "\x1b[13~"}},
      {"F4", Ext(62), {"\x1bOS", "\x1b[[D", "\x1b[14~"}},
      {"F5", Ext(63), {"\x1b[15~", "\x1b[[E", "\x1bOT"}},
      {"F6", Ext(64), {"\x1b[17~", "\x1bOU"}},
      {"F7", Ext(65), {"\x1b[18~", "\x1bOV"}},
      {"F8", Ext(66), {"\x1b[19~", "\x1bOW"}},
      {"F9", Ext(67), {"\x1b[20~", "\x1bOX"}},
      {"F10", Ext(68), {"\x1b[21~", "\x1bOY"}},
      // Also Shift+F1 and Shift+F2 on the Linux console and rxvt, which cannot tell them apart.
      {"F11", Ext(133), {"\x1b[23~", "\x1bOZ"}},
      {"F12", Ext(134), {"\x1b[24~", "\x1bO["}},
      {"Shift+F1", Ext(84), {"\x1b[1;2P", "\x1bO2P", "\x1bO1;2P"}},
      {"Shift+F2", Ext(85), {"\x1b[1;2Q", "\x1bO2Q", "\x1bO1;2Q"}},
      {"Shift+F3", Ext(86), {"\x1b[1;2R", "\x1b[25~", "\x1bO2R", "\x1bO1;2R"}},
      {"Shift+F4", Ext(87), {"\x1b[1;2S", "\x1b[26~", "\x1bO2S", "\x1bO1;2S"}},
      {"Shift+F5", Ext(88), {"\x1b[15;2~", "\x1b[28~"}},
      {"Shift+F6", Ext(89), {"\x1b[17;2~", "\x1b[29~"}},
      {"Shift+F7", Ext(90), {"\x1b[18;2~", "\x1b[31~"}},
      {"Shift+F8", Ext(91), {"\x1b[19;2~", "\x1b[32~"}},
      {"Shift+F9", Ext(92), {"\x1b[20;2~", "\x1b[33~"}},
      {"Shift+F10", Ext(93), {"\x1b[21;2~", "\x1b[34~"}},
      {"Shift+F11", Ext(135), {"\x1b[23;2~", "\x1b[23$"}},
      {"Shift+F12", Ext(136), {"\x1b[24;2~", "\x1b[24$"}},
      {"Ctrl+F1", Ext(94), {"\x1b[1;5P", "\x1b[11^", "\x1bO5P", "\x1bO1;5P"}},
      {"Ctrl+F2", Ext(95), {"\x1b[1;5Q", "\x1b[12^", "\x1bO5Q", "\x1bO1;5Q"}},
      {"Ctrl+F3", Ext(96), {"\x1b[1;5R", "\x1b[13^", "\x1bO5R", "\x1bO1;5R"}},
      {"Ctrl+F4", Ext(97), {"\x1b[1;5S", "\x1b[14^", "\x1bO5S", "\x1bO1;5S"}},
      {"Ctrl+F5", Ext(98), {"\x1b[15;5~", "\x1b[15^"}},
      {"Ctrl+F6", Ext(99), {"\x1b[17;5~", "\x1b[17^"}},
      {"Ctrl+F7", Ext(100), {"\x1b[18;5~", "\x1b[18^"}},
      {"Ctrl+F8", Ext(101), {"\x1b[19;5~", "\x1b[19^"}},
      {"Ctrl+F9", Ext(102), {"\x1b[20;5~", "\x1b[20^"}},
      {"Ctrl+F10", Ext(103), {"\x1b[21;5~", "\x1b[21^"}},
      // rxvt's Ctrl+F11 is also its Ctrl+Shift+F1, which Ctrl would make Ctrl+F1.
      {"Ctrl+F11", Ext(137), {"\x1b[23;5~", "\x1b[23^"}},
      {"Ctrl+F12", Ext(138), {"\x1b[24;5~", "\x1b[24^"}},
      {"Alt+F1", Ext(104), {"\x1b[1;3P", "\x1b\x1b[11~", "\x1bO3P", "\x1b\x1bOP", "\x1bO1;3P"}},
      {"Alt+F2", Ext(105), {"\x1b[1;3Q", "\x1b\x1b[12~", "\x1bO3Q", "\x1bO1;3Q"}},
      {"Alt+F3", Ext(106), {"\x1b[1;3R", "\x1b\x1b[13~", "\x1bO3R", "\x1bO1;3R"}},
      {"Alt+F4", Ext(107), {"\x1b[1;3S", "\x1b\x1b[14~", "\x1bO3S", "\x1bO1;3S"}},
      {"Alt+F5", Ext(108), {"\x1b[15;3~", "\x1b\x1b[15~"}},
      {"Alt+F6", Ext(109), {"\x1b[17;3~", "\x1b\x1b[17~"}},
      {"Alt+F7", Ext(110), {"\x1b[18;3~", "\x1b\x1b[18~"}},
      {"Alt+F8", Ext(111), {"\x1b[19;3~", "\x1b\x1b[19~"}},
      {"Alt+F9", Ext(112), {"\x1b[20;3~", "\x1b\x1b[20~"}},
      {"Alt+F10", Ext(113), {"\x1b[21;3~", "\x1b\x1b[21~"}},
      {"Alt+F11", Ext(139), {"\x1b[23;3~", "\x1b\x1b[23~"}},
      {"Alt+F12", Ext(140), {"\x1b[24;3~", "\x1b\x1b[24~"}},
      // Cursor and editing keys: normal and application cursor mode, Linux and VT220, rxvt, st
      // with its keypad in normal mode, the application keypad with Num Lock off.
      {"Up", Ext(72), {"\x1b[A", "\x1bOA", "\x1bOx"}},
      {"Down", Ext(80), {"\x1b[B", "\x1bOB", "\x1bOr"}},
      {"Right", Ext(77), {"\x1b[C", "\x1bOC", "\x1bOv"}},
      {"Left", Ext(75), {"\x1b[D", "\x1bOD", "\x1bOt"}},
      {"Home", Ext(71), {"\x1b[H", "\x1bOH", "\x1b[1~", "\x1b[7~", "\x1bOw"}},
      {"End", Ext(79), {"\x1b[F", "\x1bOF", "\x1b[4~", "\x1b[8~", "\x1bOq"}},
      {"PgUp", Ext(73), {"\x1b[5~", "\x1bOy"}},
      {"PgDn", Ext(81), {"\x1b[6~", "\x1bOs"}},
      // "CSI L" is also st's Ctrl+Insert.
      {"Insert", Ext(82), {"\x1b[2~", "\x1b[4h", "\x1b[L", "\x1bOp"}},
      {"Delete", Ext(83), {"\x1b[3~", "\x1b[P", "\x1bOn"}},
      {"Shift+Up", Ext(72), {"\x1b[1;2A", "\x1b[a", "\x1bO1;2A", "\x1b[2A"}},
      {"Shift+Down", Ext(80), {"\x1b[1;2B", "\x1b[b", "\x1bO1;2B"}},
      {"Shift+Right", Ext(77), {"\x1b[1;2C", "\x1b[c", "\x1bO1;2C"}},
      {"Shift+Left", Ext(75), {"\x1b[1;2D", "\x1b[d", "\x1bO1;2D"}},
      {"Shift+Home", Ext(71), {"\x1b[1;2H", "\x1b[7$", "\x1b[2J"}},
      {"Shift+End", Ext(79), {"\x1b[1;2F", "\x1b[8$", "\x1b[K"}},
      {"Shift+PgUp", Ext(73), {"\x1b[5;2~"}},
      {"Shift+PgDn", Ext(81), {"\x1b[6;2~"}},
      {"Shift+Insert", Ext(82), {"\x1b[2;2~", "\x1b[4l"}},
      {"Shift+Delete", Ext(83), {"\x1b[3;2~", "\x1b[3$", "\x1b[2K"}},
      {"Ctrl+Up", Ext(141), {"\x1b[1;5A", "\x1bOa", "\x1bO1;5A", "\x1b[5A"}},
      {"Ctrl+Down", Ext(145), {"\x1b[1;5B", "\x1bOb", "\x1bO1;5B"}},
      {"Ctrl+Right", Ext(116), {"\x1b[1;5C", "\x1bOc", "\x1bO1;5C", "\x1b[5C"}},
      {"Ctrl+Left", Ext(115), {"\x1b[1;5D", "\x1bOd", "\x1bO1;5D", "\x1b[5D"}},
      {"Ctrl+Home", Ext(119), {"\x1b[1;5H", "\x1b[7^"}},
      {"Ctrl+End", Ext(117), {"\x1b[1;5F", "\x1b[8^", "\x1b[J"}},
      {"Ctrl+PgUp", Ext(132), {"\x1b[5;5~", "\x1b[5^"}},
      {"Ctrl+PgDn", Ext(118), {"\x1b[6;5~", "\x1b[6^"}},
      {"Ctrl+Insert", Ext(146), {"\x1b[2;5~", "\x1b[2^"}},
      {"Ctrl+Delete", Ext(147), {"\x1b[3;5~", "\x1b[3^"}},
      {"Alt+Up", Ext(152), {"\x1b[1;3A", "\x1b\x1b[A", "\x1b\x1bOA", "\x1bO1;3A"}},
      {"Alt+Down", Ext(160), {"\x1b[1;3B", "\x1b\x1b[B", "\x1b\x1bOB", "\x1bO1;3B", "\x1b[3B"}},
      {"Alt+Right", Ext(157), {"\x1b[1;3C", "\x1b\x1b[C", "\x1b\x1bOC", "\x1bO1;3C"}},
      {"Alt+Left", Ext(155), {"\x1b[1;3D", "\x1b\x1b[D", "\x1b\x1bOD", "\x1bO1;3D"}},
      {"Alt+Home", Ext(151), {"\x1b[1;3H", "\x1b\x1b[7~"}},
      {"Alt+End", Ext(159), {"\x1b[1;3F", "\x1b\x1b[8~"}},
      {"Alt+PgUp", Ext(153), {"\x1b[5;3~", "\x1b\x1b[5~"}},
      {"Alt+PgDn", Ext(161), {"\x1b[6;3~", "\x1b\x1b[6~"}},
      {"Alt+Insert", Ext(162), {"\x1b[2;3~", "\x1b\x1b[2~"}},
      {"Alt+Delete", Ext(163), {"\x1b[3;3~", "\x1b\x1b[3~"}},
      {"Keypad 5", Ext(76), {"\x1b[E", "\x1bOE", "\x1b[G", "\x1bOu"}},
      {"Keypad Enter", Ch(13), {"\x1bOM"}},
      // Several modifiers: Alt over Ctrl over Shift; Meta counts as Alt; a combination without
      // a code falls back to the next modifier.
      {"Ctrl+Shift+F1", Ext(94), {"\x1b[1;6P", "\x1bO1;6P"}},
      {"Ctrl+Shift+F2", Ext(95), {"\x1b[1;6Q", "\x1bO1;6Q"}},
      {"Ctrl+Shift+F4", Ext(97), {"\x1b[1;6S", "\x1bO1;6S"}},
      {"Alt+Shift+F1", Ext(104), {"\x1b[1;4P", "\x1bO1;4P"}},
      {"Alt+Shift+F2", Ext(105), {"\x1b[1;4Q", "\x1bO1;4Q"}},
      {"Alt+Shift+F3", Ext(106), {"\x1b[1;4R", "\x1b\x1b[25~", "\x1bO1;4R"}},
      {"Alt+Shift+F11", Ext(139), {"\x1b[23;4~", "\x1b\x1b[23$"}},
      {"Ctrl+Alt+F1", Ext(104), {"\x1b[1;7P", "\x1b[1;8P", "\x1b[1;9P"}},
      {"Ctrl+Shift+F3", Ext(96), {"\x1b[1;6R", "\x1b[25^", "\x1bO1;6R"}},
      {"Ctrl+Shift+Up", Ext(141), {"\x1b[1;6A", "\x1bO1;6A", "\x1b[6A"}},
      {"Ctrl+Alt+Down", Ext(160), {"\x1b[1;7B", "\x1bO1;7B", "\x1b[7B"}},
      {"Alt+Shift+Up", Ext(152), {"\x1b[1;4A", "\x1bO1;4A", "\x1b[4A"}},
      {"Ctrl+Shift+Home", Ext(119), {"\x1b[1;6H", "\x1b[7@"}},
      {"Alt+Keypad 5", Ext(76), {"\x1b[1;3E"}},
      {"Ctrl+Alt+Keypad 5", Ext(143), {"\x1b[1;7E"}},
      {"Shift+Keypad 5", Ch('5'), {"\x1b[1;2E"}},
      // Character keys.
      {"Enter", Ch(13), {"\r"}},
      {"Ctrl+J", Ch(10), {"\n"}},
      {"Backspace", Ch(8), {"\x7f", "\b"}},
      {"Tab", Ch(9), {"\t"}},
      {"Shift+Tab", Ext(15), {"\x1b[Z"}},
      {"Ctrl+A", Ch(1), {"\x01"}},
      {"Ctrl+C", Ch(3), {"\x03"}},
      {"Ctrl+D", Ch(4), {"\x04"}},
      {"Ctrl+F", Ch(6), {"\x06"}},
      {"Ctrl+Q", Ch(17), {"\x11"}},
      {"Ctrl+S", Ch(19), {"\x13"}},
      {"Ctrl+Z", Ch(26), {"\x1a"}},
      {"Ctrl+2", Ext(3), {std::string(1, '\0')}},
      {"Ctrl+\\", Ch(28), {"\x1c"}},
      {"Ctrl+]", Ch(29), {"\x1d"}},
      {"Ctrl+6", Ch(30), {"\x1e"}},
      {"Ctrl+-", Ch(31), {"\x1f"}},
      {"Space", Ch(' '), {" "}},
      {"a", Ch('a'), {"a"}},
      {"Q", Ch('Q'), {"Q"}},
      {"~", Ch('~'), {"~"}},
      // Alt with a character, sent as Esc and the character; Alt+Shift is Alt.
      {"Alt+Backspace", Ext(14), {Esc("\x7f"), Esc("\b")}},
      {"Alt+Tab", Ext(165), {Esc("\t")}},
      {"Alt+Enter", Ext(28), {Esc("\r")}},
      {"Alt+Space", Ch(' '), {Esc(" ")}},
      {"Alt+Q", Ext(16), {Esc("q"), Esc("Q")}},
      {"Alt+W", Ext(17), {Esc("w"), Esc("W")}},
      {"Alt+E", Ext(18), {Esc("e"), Esc("E")}},
      {"Alt+R", Ext(19), {Esc("r"), Esc("R")}},
      {"Alt+T", Ext(20), {Esc("t"), Esc("T")}},
      {"Alt+Y", Ext(21), {Esc("y"), Esc("Y")}},
      {"Alt+U", Ext(22), {Esc("u"), Esc("U")}},
      {"Alt+I", Ext(23), {Esc("i"), Esc("I")}},
      {"Alt+O", Ext(24), {Esc("o")}},
      {"Alt+P", Ext(25), {Esc("p"), Esc("P")}},
      {"Alt+A", Ext(30), {Esc("a"), Esc("A"), Esc("\x01")}},
      {"Alt+S", Ext(31), {Esc("s"), Esc("S")}},
      {"Alt+D", Ext(32), {Esc("d"), Esc("D")}},
      {"Alt+F", Ext(33), {Esc("f"), Esc("F")}},
      {"Alt+G", Ext(34), {Esc("g"), Esc("G")}},
      {"Alt+H", Ext(35), {Esc("h"), Esc("H")}},
      {"Alt+J", Ext(36), {Esc("j"), Esc("J")}},
      {"Alt+K", Ext(37), {Esc("k"), Esc("K")}},
      {"Alt+L", Ext(38), {Esc("l"), Esc("L")}},
      {"Alt+Z", Ext(44), {Esc("z"), Esc("Z"), Esc("\x1a")}},
      {"Alt+X", Ext(45), {Esc("x"), Esc("X")}},
      {"Alt+C", Ext(46), {Esc("c"), Esc("C"), Esc("\x03")}},
      {"Alt+V", Ext(47), {Esc("v"), Esc("V")}},
      {"Alt+B", Ext(48), {Esc("b"), Esc("B")}},
      {"Alt+N", Ext(49), {Esc("n"), Esc("N")}},
      {"Alt+M", Ext(50), {Esc("m"), Esc("M")}},
      {"Alt+1", Ext(120), {Esc("1"), Esc("!")}},
      {"Alt+2", Ext(121), {Esc("2"), Esc("@"), Esc(std::string_view("\0", 1))}},
      {"Alt+3", Ext(122), {Esc("3"), Esc("#")}},
      {"Alt+4", Ext(123), {Esc("4"), Esc("$")}},
      {"Alt+5", Ext(124), {Esc("5"), Esc("%")}},
      {"Alt+6", Ext(125), {Esc("6"), Esc("^"), Esc("\x1e")}},
      {"Alt+7", Ext(126), {Esc("7"), Esc("&")}},
      {"Alt+8", Ext(127), {Esc("8"), Esc("*")}},
      {"Alt+9", Ext(128), {Esc("9"), Esc("(")}},
      {"Alt+0", Ext(129), {Esc("0"), Esc(")")}},
      {"Alt+-", Ext(130), {Esc("-"), Esc("_"), Esc("\x1f")}},
      {"Alt+=", Ext(131), {Esc("="), Esc("+")}},
      {"Alt+[", Ext(26), {Esc("{")}},
      {"Alt+]", Ext(27), {Esc("}"), Esc("\x1d")}},
      {"Alt+\\", Ext(43), {Esc("\\"), Esc("|"), Esc("\x1c")}},
      {"Alt+;", Ext(39), {Esc(";"), Esc(":")}},
      {"Alt+'", Ext(40), {Esc("'"), Esc("\"")}},
      {"Alt+`", Ext(41), {Esc("`"), Esc("~")}},
      {"Alt+,", Ext(51), {Esc(","), Esc("<")}},
      {"Alt+.", Ext(52), {Esc("."), Esc(">")}},
      {"Alt+/", Ext(53), {Esc("/"), Esc("?")}},
      // Characters the code page holds, typed as UTF-8 (xterm's default Alt+a is "á").
      {"é", Ch(130), {"\xc3\xa9"}},
      {"á", Ch(160), {"\xc3\xa1"}},
      {"£", Ch(156), {"\xc2\xa3"}},
      {"no-break space", Ch(255), {"\xc2\xa0"}},
      {"░", Ch(176), {"\xe2\x96\x91"}},
      {"α", Ch(224), {"\xce\xb1"}},
      {"β", Ch(225), {"\xce\xb2"}},
      {"■", Ch(254), {"\xe2\x96\xa0"}},
  };
  return rows;
}

// Decodes each entry in one call. Passing false means the entry must be recognised as complete by
// itself, without the help of settling.
TEST(KeyDecoder, EveryKeyOfEveryTerminalGivesThePcCode) {
  for (const KeyRow& row : KeyRows()) {
    for (const std::string& bytes : row.sends) {
      const DecodeResult result = DecodeKeys(bytes, false);
      // The whole list is compared, so a sequence that gives the right key and then leaks a byte
      // as a second key fails too.
      EXPECT_EQ(result.keys, Keys{row.expected}) << row.key << " from " << Visible(bytes);
      // A shorter count would leave bytes behind to be decoded again in front of the next key.
      EXPECT_EQ(result.consumed, bytes.size()) << row.key << " from " << Visible(bytes);
    }
  }
}

// Decodes the same entries as if each byte came in a read of its own. For F5 as "\x1b[15~" the
// calls for the first four bytes must give nothing, neither Esc nor Alt+[ nor the digits, and "~"
// then gives Ext(63).
TEST(KeyDecoder, SequencesSplitByteByByteGiveTheirKeyOnlyWhenWhole) {
  for (const KeyRow& row : KeyRows()) {
    for (const std::string& bytes : row.sends) {
      const Trickle trickle = FeedByteByByte(bytes);
      EXPECT_EQ(trickle.keys, Keys{row.expected}) << row.key << " from " << Visible(bytes);
      // The final list alone would not show a key that came too early, before its sequence was
      // whole.
      EXPECT_EQ(trickle.keys_before_last_byte, 0U) << row.key << " from " << Visible(bytes);
      EXPECT_EQ(trickle.pending, "") << row.key << " from " << Visible(bytes);
    }
  }
}

// Input that decodes to several keys, or to none, in one burst; each arrives whole.
struct BurstRow {
  std::string_view what;
  std::string bytes;
  // In the order the bytes give them; empty would mean that the whole burst is dropped.
  Keys expected;
};

// Checks where one sequence ends and the next begins when all bytes come at once. Most rows put a
// plain letter after an unknown or broken sequence: had the decoder stopped too early, leftover
// bytes would show up as keys before the letter, and had it run on too far, the letter itself
// would be missing.
TEST(KeyDecoder, BurstsDecodeWholeAndUnknownSequencesNeverLeak) {
  // With three Escs before "[A", the first stands alone as Ch(27) and the other two make Alt+Up,
  // Ext(152), since just one Esc can serve as the Alt prefix. The letters after hex escapes are x
  // or y because a letter from a to f would be read as a further digit of the escape.
  const std::vector<BurstRow> rows = {
      {"Esc before an Alt-prefixed key", "\x1b\x1b\x1b[A", {Ch(27), Ext(152)}},
      {"Esc Esc before a letter", "\x1b\x1bx", {Ch(27), Ext(45)}},
      {"Alt+x then Up", "\x1bx\x1b[A", {Ext(45), Ext(72)}},
      {"keys around a sequence", "a\x1b[6~b", {Ch('a'), Ext(81), Ch('b')}},
      {"two sequences", "\x1b[A\x1bOB", {Ext(72), Ext(80)}},
      {"bracketed paste markers", "\x1b[200~hi\x1b[201~", {Ch('h'), Ch('i')}},
      {"device attributes reply", "\x1b[?1;2cx", {Ch('x')}},
      {"secondary attributes reply", "\x1b[>0;95;0cx", {Ch('x')}},
      {"modifyOtherKeys form", "\x1b[27;5;9~x", {Ch('x')}},
      {"keyboard protocol form", "\x1b[9;5ux", {Ch('x')}},
      {"focus report", "\x1b[Ix", {Ch('x')}},
      {"unknown key number", "\x1b[99~x", {Ch('x')}},
      {"no key number", "\x1b[~x", {Ch('x')}},
      {"lone number that is no modifier", "\x1b[17Ax", {Ch('x')}},
      {"modifier out of range", "\x1b[1;17Ax", {Ch('x')}},
      {"three parameters", "\x1b[1;5;3Ax", {Ch('x')}},
      {"sub-parameters", "\x1b[3:5~x", {Ch('x')}},
      {"intermediate byte", "\x1b[1 qx", {Ch('x')}},
      {"huge number", "\x1b[99999999999999999999~x", {Ch('x')}},
      {"unknown SS3 final", "\x1bOzy", {Ch('y')}},
      {"SS3 modifier out of range", "\x1bO99Px", {Ch('x')}},
      {"SS3 with a first parameter other than 1", "\x1bO2;5Px", {Ch('x')}},
      {"SS3 with three parameters", "\x1bO1;5;3Px", {Ch('x')}},
      {"SS3 with a private parameter", "\x1bO?Ax", {Ch('x')}},
      {"unknown Linux key", "\x1b[[Zx", {Ch('x')}},
      {"over-long CSI", "\x1b[" + std::string(1000, '1') + "~x", {Ch('x')}},
      // A byte that cannot continue a sequence ends it: the bytes before are dropped, the byte
      // itself is decoded; right after the introducer, the introducer was Alt with it.
      {"CSI cut by Enter", "\x1b[1;5\rx", {Ch(13), Ch('x')}},
      {"SS3 cut by Enter", "\x1bO5\r", {Ch(13)}},
      {"Linux key cut by Tab", "\x1b[[\t", {Ch(9)}},
      {"CSI cut by a character", "\x1b[1\xc3\xa9", {Ch(130)}},
      {"Alt+[ before Ctrl-A", "\x1b[\x01", {Ext(26), Ch(1)}},
      {"Alt+O before Enter", "\x1bO\r", {Ext(24), Ch(13)}},
      {"Esc before Alt+[ and Enter", "\x1b\x1b[\r", {Ch(27), Ext(26), Ch(13)}},
      {"Alt-prefixed unknown sequence", "\x1b\x1b[99~x", {Ch('x')}},
      // Alt with a character outside ASCII has no PC code: the character stands as typed.
      {"Alt+é", "\x1b\xc3\xa9", {Ch(130)}},
      {"Alt with an invalid byte", "\x1b\xffx", {Ch('x')}},
      // UTF-8 the code page lacks, and invalid UTF-8, give no key and keep the next one.
      {"euro sign", "\xe2\x82\xacx", {Ch('x')}},
      // Glyphs of the control bytes would act as editing keys (a typed arrow as Esc): none counts.
      {"section sign", "\xc2\xa7x", {Ch('x')}},
      {"smiling face", "\xe2\x98\xbax", {Ch('x')}},
      {"left arrow", "\xe2\x86\x90x", {Ch('x')}},
      {"emoji", "\xf0\x9f\x98\x80x", {Ch('x')}},
      {"lone continuation byte", "\x80x", {Ch('x')}},
      {"8-bit CSI", "\x9bx", {Ch('x')}},
      {"overlong slash", "\xc0\xafx", {Ch('x')}},
      {"overlong three bytes", "\xe0\x80\xafx", {Ch('x')}},
      {"surrogate", "\xed\xa0\x80x", {Ch('x')}},
      {"beyond U+10FFFF", "\xf4\x90\x80\x80x", {Ch('x')}},
      {"lead byte past F4", "\xf5x", {Ch('x')}},
      {"character cut by ASCII", "\xc3x", {Ch('x')}},
      {"character cut by Esc", "\xe2\x96\x1b[A", {Ext(72)}},
  };
  for (const BurstRow& row : rows) {
    // Every row ends on a complete key or a dropped sequence, so nothing should be left waiting
    // even though the input is not settled.
    const DecodeResult result = DecodeKeys(row.bytes, false);
    EXPECT_EQ(result.keys, row.expected) << row.what;
    EXPECT_EQ(result.consumed, row.bytes.size()) << row.what;
  }
}

// Input that ends in an unfinished sequence: unsettled it waits, settled it ends.
struct TailRow {
  std::string_view what;
  std::string bytes;
  // The keys in front of the unfinished tail, which must come out at once and not wait with it.
  Keys unsettled;
  // Where the tail starts, counted in bytes: for "\x1b[A\x1b" it is 3, as Up is taken and the last
  // Esc stays.
  std::size_t unsettled_consumed;
  // All the keys of the row and not just those of the tail, because the settled call starts again
  // from the full bytes.
  Keys settled;
};

// Decodes each row twice from the same bytes, first waiting and then settled. Settling sorts tails
// into two kinds: one that is also a key press of its own becomes that key, as "\x1b[" becomes
// Alt+[, while one that can only be a cut sequence or character is dropped, as "\x1b[1;5" gives no
// key at all.
TEST(KeyDecoder, UnfinishedTailWaitsUntilSettled) {
  const std::vector<TailRow> rows = {
      {"lone Esc", "\x1b", {}, 0, {Ch(27)}},
      {"Esc after a key", "a\x1b", {Ch('a')}, 1, {Ch('a'), Ch(27)}},
      {"Esc after a sequence", "\x1b[A\x1b", {Ext(72)}, 3, {Ext(72), Ch(27)}},
      // Alt+Esc is only on the 101-key keyboard; two Escs typed ahead are likelier.
      {"Esc Esc", "\x1b\x1b", {}, 0, {Ch(27), Ch(27)}},
      {"Alt+[", "\x1b[", {}, 0, {Ext(26)}},
      // Esc and "]" also begin the terminal's answer to the colour question.
      {"Alt+]", "\x1b]", {}, 0, {Ext(27)}},
      {"colour answer cut short", "\x1b]11;rgb:ffff/ff", {}, 0, {}},
      {"Alt+Shift+O", "\x1bO", {}, 0, {Ext(24)}},
      {"Esc and Alt+[", "\x1b\x1b[", {}, 0, {Ch(27), Ext(26)}},
      {"CSI cut short", "\x1b[1;5", {}, 0, {}},
      {"Alt-prefixed CSI cut short", "\x1b\x1b[1", {}, 0, {}},
      {"Linux key cut short", "\x1b[[", {}, 0, {}},
      {"SS3 cut short", "\x1bO5", {}, 0, {}},
      {"two-byte character cut short", "x\xc3", {Ch('x')}, 1, {Ch('x')}},
      {"three-byte character cut short", "\xe2\x96", {}, 0, {}},
      {"four-byte character cut short", "\xf0\x9f\x98", {}, 0, {}},
      {"8-bit Alt+a of the C locale", "\xe1", {}, 0, {}},
  };
  for (const TailRow& row : rows) {
    const DecodeResult waiting = DecodeKeys(row.bytes, false);
    // Keys before the tail are already final here, so settling may add to them but does not change
    // them: "a\x1b" gives a now, and a and Esc when settled.
    EXPECT_EQ(waiting.keys, row.unsettled) << row.what;
    EXPECT_EQ(waiting.consumed, row.unsettled_consumed) << row.what;
    const DecodeResult settled = DecodeKeys(row.bytes, true);
    EXPECT_EQ(settled.keys, row.settled) << row.what;
    // Settling has to use up everything, dropped tails included, or the same tail would come back
    // in front of the next input.
    EXPECT_EQ(settled.consumed, row.bytes.size()) << row.what;
  }
}

using Answers = std::vector<TerminalAnswer>;
// Short names that keep the rows of the answer table readable.
constexpr TerminalAnswer kLight = TerminalAnswer::kLightBackground;
constexpr TerminalAnswer kDark = TerminalAnswer::kDarkBackground;
// For a colour answer that ends properly but whose value has another form than expected. It is
// still reported, so the caller learns that an answer came.
constexpr TerminalAnswer kUnknown = TerminalAnswer::kUnknownBackground;
// For the reply to the device attributes question, such as "\x1b[?1;2c". Its numbers play no part
// in the result: "?62;22" and "?1;2" give the same value.
constexpr TerminalAnswer kAttributes = TerminalAnswer::kDeviceAttributes;

// The terminal's answers to the start's questions, among keys: no key of their own, the keys
// around them kept in order, whole or byte by byte.
struct AnswerRow {
  std::string_view what;
  std::string bytes;
  // Keys and answers are held in separate lists, so a row fixes the order within each list but not
  // whether a key came before an answer.
  Keys keys;
  Answers answers;
};

// Runs each row whole and then byte by byte, since an answer can be split across reads like any
// key sequence. The second run has its own loop because FeedByteByByte collects keys only and
// would lose the answers.
TEST(KeyDecoder, TerminalAnswersAreNoKeysAndTellTheBackgroundsShade) {
  // Each channel counts relative to its number of digits, so "f" and "fff" both mean full strength
  // and "f/fff/f" is white. The limit between dark and light lies between 7f7f and 8080 for grey.
  // Channels do not weigh the same: full green alone is light, full blue alone is dark. In the
  // last row 1 + 10 + 55 = 66 bytes come before the x, more than is held, so the x, the BEL and
  // the y are decoded as ordinary input.
  const std::vector<AnswerRow> rows = {
      {"white, ST, 4 digits", Esc("]11;rgb:ffff/ffff/ffff\x1b\\"), {}, {kLight}},
      {"white, BEL, 2 digits", Esc("]11;rgb:ff/ff/ff\a"), {}, {kLight}},
      {"black, BEL, 4 digits", Esc("]11;rgb:0000/0000/0000\a"), {}, {kDark}},
      {"black, ST, 2 digits", Esc("]11;rgb:00/00/00\x1b\\"), {}, {kDark}},
      {"1 and 3 digits", Esc("]11;rgb:f/fff/f\a"), {}, {kLight}},
      {"grey just under the middle", Esc("]11;rgb:7f7f/7f7f/7f7f\a"), {}, {kDark}},
      {"grey just over the middle", Esc("]11;rgb:8080/8080/8080\a"), {}, {kLight}},
      {"light cream", Esc("]11;rgb:fdfd/f6f6/e3e3\a"), {}, {kLight}},
      {"dark teal", Esc("]11;rgb:0000/2b2b/3636\a"), {}, {kDark}},
      {"pure green, weighed the most", Esc("]11;rgb:00/ff/00\a"), {}, {kLight}},
      {"pure blue, weighed the least", Esc("]11;rgb:00/00/ff\a"), {}, {kDark}},
      {"upper-case digits", Esc("]11;rgb:FFFF/FFFF/FFFF\a"), {}, {kLight}},
      {"another colour form", Esc("]11;rgba:ffff/ffff/ffff/ffff\a"), {}, {kUnknown}},
      {"five digits", Esc("]11;rgb:fffff/ffff/ffff\a"), {}, {kUnknown}},
      {"two channels", Esc("]11;rgb:ffff/ffff\a"), {}, {kUnknown}},
      {"four channels", Esc("]11;rgb:ff/ff/ff/ff\a"), {}, {kUnknown}},
      {"no digits", Esc("]11;rgb://\a"), {}, {kUnknown}},
      {"device attributes", Esc("[?62;22c"), {}, {kAttributes}},
      {"keys before, between and after",
       "a" + Esc("]11;rgb:ffff/ffff/ffff\x1b\\") + "b" + Esc("[?1;2c") + "c",
       {Ch('a'), Ch('b'), Ch('c')},
       {kLight, kAttributes}},
      // A cut answer is dropped up to the byte that cannot continue it, decoded afresh.
      {"colour answer cut by the next answer",
       Esc("]11;rgb:ffff/ff") + Esc("[?1;2c"),
       {},
       {kAttributes}},
      {"colour answer cut by Enter", Esc("]11;rgb:ff\rx"), {Ch(13), Ch('x')}, {}},
      // Only the colour question is asked: another command breaks off where it differs.
      {"another command", Esc("]2x"), {Ext(27), Ch('2'), Ch('x')}, {}},
      {"another command after its 1", Esc("]10x"), {Ch('0'), Ch('x')}, {}},
      {"Alt+] before a letter", Esc("]a"), {Ext(27), Ch('a')}, {}},
      {"Alt+] before Enter", Esc("]\r"), {Ext(27), Ch(13)}, {}},
      {"Esc before an answer", "\x1b" + Esc("]11;rgb:0/0/0\a"), {Ch(27)}, {kDark}},
      // Longer than an unfinished sequence is held: dropped there, what follows decoded afresh.
      {"answer too long to hold",
       Esc("]11;rgb:ff") + std::string(55, ':') + "x\ay",
       {Ch('x'), Ch(7), Ch('y')},
       {}},
  };
  for (const AnswerRow& row : rows) {
    const DecodeResult whole = DecodeKeys(row.bytes, false);
    EXPECT_EQ(whole.keys, row.keys) << row.what;
    EXPECT_EQ(whole.answers, row.answers) << row.what;
    // Holds for the cut answers as well: their bytes count as consumed although they give neither
    // a key nor an answer.
    EXPECT_EQ(whole.consumed, row.bytes.size()) << row.what;
    // Gathers the keys and answers of all steps; its consumed count is not kept up and not
    // checked.
    DecodeResult trickled;
    std::string pending;
    for (const char byte : row.bytes) {
      pending += byte;
      const DecodeResult step = DecodeKeys(pending, false);
      trickled.keys.insert(trickled.keys.end(), step.keys.begin(), step.keys.end());
      trickled.answers.insert(trickled.answers.end(), step.answers.begin(), step.answers.end());
      // An unfinished answer consumes nothing, so pending grows until the terminator arrives. A
      // white answer with four digits and ST is held for 24 bytes and taken with the 25th.
      pending.erase(0, step.consumed);
    }
    // The same expected lists as for the whole input: a split may delay a key or an answer but not
    // change it.
    EXPECT_EQ(trickled.keys, row.keys) << row.what << ", byte by byte";
    EXPECT_EQ(trickled.answers, row.answers) << row.what << ", byte by byte";
    EXPECT_EQ(pending, "") << row.what << ", byte by byte";
  }
}

// Follows a lone Esc through its full course: the caller settles it, erases it, and then receives
// a new sequence.
TEST(KeyDecoder, LoneEscSettlesOnceAndTheNextSequenceStandsAlone) {
  std::string pending = "\x1b";
  DecodeResult first = DecodeKeys(pending, true);
  EXPECT_EQ(first.keys, Keys{Ch(27)});
  // Without this the old Esc would stand before the new sequence, and "\x1b\x1b[A" is Alt+Up,
  // Ext(152), not Up.
  pending.erase(0, first.consumed);
  pending += "\x1b[A";
  const DecodeResult second = DecodeKeys(pending, false);
  // Exactly one key: the Esc is not reported a second time, nor does it turn the arrow into an Alt
  // key.
  EXPECT_EQ(second.keys, Keys{Ext(72)});
  EXPECT_EQ(second.consumed, pending.size());
}

// Input that never finishes a sequence must not make the caller's buffer grow without end. The
// test does not fix the exact bound, only that 42 bytes are still held and 5002 are not, so the
// bound can move between these without breaking it.
TEST(KeyDecoder, UnfinishedSequenceIsHeldOnlyUpToABound) {
  // 2 + 40 = 42 bytes, well above the 25 of a full colour answer with four digits and ST.
  const std::string short_tail = "\x1b[" + std::string(40, '1');
  EXPECT_EQ(DecodeKeys(short_tail, false).consumed, 0U);

  const std::string long_tail = "\x1b[" + std::string(5000, '1');
  const DecodeResult dropped = DecodeKeys(long_tail, false);
  // The digits are dropped with the introducer and do not come out as 5000 typed characters.
  EXPECT_EQ(dropped.keys, Keys{});
  // Consuming all of it lets the next input start clean, with no rest of the long sequence before
  // it.
  EXPECT_EQ(dropped.consumed, long_tail.size());
}

}  // namespace
}  // namespace console
