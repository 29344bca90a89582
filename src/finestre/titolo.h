/*
 * Holds the program title as one shared string for its includers.
 */
#pragma once

#include <QString>

inline const QString titoloProgramma = QStringLiteral("Codice Fiscale e Comuni d'Italia");
