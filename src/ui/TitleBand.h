#pragma once

class QWidget;

namespace ardeno::ui {

// The blue band across the top of a window with its title in white: one look for every window. The
// band is a label, or a panel whose labels and buttons (its title, a close or command button) take the
// band's colours. The band needs an object name (the style is keyed to it).
void styleTitleBand(QWidget* band);

} // namespace ardeno::ui
