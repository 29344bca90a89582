#pragma once

// Il rapporto di contrasto fra due colori come lo definiscono le linee guida WCAG 2: da 1 (uguali)
// a 21 (nero su bianco).

#include <QColor>

#include <algorithm>
#include <cmath>

inline double luminanzaRelativa(const QColor& colore)
{
    auto lineare = [](int componente) {
        const double c = componente / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lineare(colore.red()) + 0.7152 * lineare(colore.green()) +
           0.0722 * lineare(colore.blue());
}

inline double contrasto(const QColor& a, const QColor& b)
{
    const double la = luminanzaRelativa(a);
    const double lb = luminanzaRelativa(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
