#pragma once

#include <QPixmap>

// L'icona del programma, 32 × 32: una tessera gialla con le lettere CF.
QPixmap iconaProgramma();
