#pragma once

#include <QString>

class QAbstractSpinBox;

// The rules every control of their kind follows in the whole program, installed once at start (see
// src/registry/Application.cpp): how a date is typed, and what a number box does with a number it
// cannot take.

namespace ardeno::ui {

// The rule of every date edit, installed once at start: a separator typed right after a section that
// filled up and moved on by itself is not taken for a second one, so that "13/12/2026" typed whole lands
// as typed ("13122026" does too).
void installDateTypingRule();

// The rule of every number box (spin box), installed once at start: a key or a paste the box refuses
// (a number past its range, more decimals than it takes, a letter) is said in a message naming the
// range, and the box goes back to the value it had when it took the focus, so that a number cut on the
// way ("1.000.000.000" taken as 100.000.000) is never what a command then stores.
void installNumberRangeRule();
// The message of a refused number box.
QString numberRangeMessage(const QAbstractSpinBox* box);

} // namespace ardeno::ui
