#pragma once
// A level-file grid as JSON text: `rows` rows of `columns` numbers, row 0
// first (the top of the board), each number valueOf(row, column).
#include <string>

template <class ValueOf>
std::string gridJson(int rows, int columns, ValueOf valueOf) {
    std::string text = "[";
    for (int r = 0; r < rows; ++r) {
        text += r ? ",[" : "[";
        for (int x = 0; x < columns; ++x) text += (x ? "," : "") + std::to_string(valueOf(r, x));
        text += "]";
    }
    return text + "]";
}
