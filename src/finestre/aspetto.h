#pragma once

#include <QColor>
#include <QFont>
#include <QRect>

class QLabel;
class QWidget;

// Misure, colori e caratteri comuni alle finestre del programma.
namespace aspetto {

// Le misure sono date in twip: 15 twip per pixel a 96 punti per pollice; Qt scala da sé sugli
// schermi ad alta densità.
constexpr int twip(int valore)
{
    return valore / 15;
}
QRect rettangolo(int x, int y, int larghezza, int altezza);
void colloca(QWidget* controllo, int x, int y, int larghezza, int altezza);

inline const QColor azzurro{192, 192, 255};
inline const QColor giallo{255, 255, 0};
inline const QColor gialloChiaro{255, 255, 192};
inline const QColor verde{0, 255, 0};
// Il testo che non vale più: si distingue dal nero e sul giallo chiaro si legge ancora (4,8:1).
inline const QColor grigioSuperato{112, 112, 112};
// I bordi dei campi: almeno 3:1 di contrasto sull'azzurro del form; più scuri e doppi col fuoco.
inline const QColor bordoCampo{96, 96, 128};
inline const QColor bordoFuoco{0, 0, 160};

// Un carattere dell'interfaccia, con un ripiego vicino dove manca.
QFont sansSerif(qreal punti, bool grassetto = false);
QFont arialBlack(qreal punti);

// Ripassa i bordi delle caselle di testo e degli elenchi a discesa sotto finestra con i colori
// dei bordi qui sopra, sopra il disegno dello stile del sistema. Da chiamare a controlli creati.
void contrastaBordi(QWidget* finestra);

// Sfondo pieno di un colore.
void sfondo(QWidget* controllo, const QColor& colore);

// Un'etichetta con il nome di controllo dato, al suo posto in twip.
QLabel* etichetta(QWidget* genitore, const char* nome, const QString& testo, int x, int y,
                  int larghezza, int altezza);
// Un'etichetta con bordo e sfondo pieno, testo al centro e a capo.
QLabel* insegna(QWidget* genitore, const char* nome, const QString& testo, const QColor& colore,
                const QFont& font, int x, int y, int larghezza, int altezza);

} // namespace aspetto
