// Key codes and modifier flags. Scripts test keys by the Windows virtual-key
// codes they were written against (Ctrl 17, A 65, Delete 46), so the codes
// here are those numbers, whatever the front end reports natively.
#pragma once

namespace rt::ui {

namespace key {
inline constexpr int back = 8;
inline constexpr int tab = 9;
inline constexpr int enter = 13;
inline constexpr int shift = 16;
inline constexpr int control = 17;
inline constexpr int alt = 18;
inline constexpr int escape = 27;
inline constexpr int space = 32;
inline constexpr int page_up = 33;
inline constexpr int page_down = 34;
inline constexpr int end = 35;
inline constexpr int home = 36;
inline constexpr int left = 37;
inline constexpr int up = 38;
inline constexpr int right = 39;
inline constexpr int down = 40;
inline constexpr int insert = 45;
inline constexpr int del = 46;
// '0'..'9' are 48..57 and 'A'..'Z' are 65..90, as in the character set.
inline constexpr int digit(int n) {
    return 48 + n;
}
inline constexpr int letter(char c) {
    return c >= 'a' && c <= 'z' ? c - 'a' + 65 : c;
}
inline constexpr int f(int n) {
    return 111 + n;
}  // F1 is 112, F12 is 123
}  // namespace key

// Modifier flags passed with key events.
namespace keyflag {
inline constexpr int shift = 1;
inline constexpr int control = 2;
inline constexpr int alt = 4;
// With Right or Left in an edit: its caret stands at the end of the text
// (Right) or at its start (Left), nothing selected. The front end says so;
// a grid's cell then moves to the next (or the one before) of its row.
inline constexpr int text_edge = 8;
}  // namespace keyflag

}  // namespace rt::ui
