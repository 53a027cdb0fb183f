// LayOutControls: fits the five controls to MainWindow's client area.
#pragma once

namespace moxelu {

void LayOutControls();

}  // namespace moxelu
