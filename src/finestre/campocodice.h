#pragma once

#include <QColor>
#include <QLineEdit>

#include <functional>

class QLabel;

// Il campo del codice fiscale. Quando il codice a video non è più quello che i dati danno, lo
// dice da sé, qualunque cosa mostri la riga di stato: il testo si fa grigio e barrato e accanto
// compare "non aggiornato"; copiarlo negli appunti (Ctrl+C, Ctrl+X, il menu del tasto destro)
// chiede allora prima conferma. Lo stesso per un codice che i dati danno ma con un luogo di
// nascita da controllare, con accanto "luogo da controllare". Trascinarlo fuori non si può.
class CampoCodice : public QLineEdit
{
    Q_OBJECT

public:
    explicit CampoCodice(QWidget* genitore = nullptr);

    enum class Stato
    {
        valido,
        superato,          // i dati non danno più questo codice
        luogoDaControllare // i dati non bastano per dire il luogo di nascita
    };
    void segna(Stato stato);
    Stato stato() const { return statoCodice; }
    bool superato() const { return statoCodice == Stato::superato; }

    // Chiamata prima di copiare un codice non valido; la copia si fa solo se restituisce true.
    std::function<bool(Stato)> confermaCopia;

protected:
    void keyPressEvent(QKeyEvent* evento) override;
    void contextMenuEvent(QContextMenuEvent* evento) override;
    void resizeEvent(QResizeEvent* evento) override;

private:
    bool copiaConsentita() const;
    // L'avviso all'estremo destro del campo, con lo stesso spazio lasciato a sinistra perché il
    // codice resti al centro.
    void collocaAvviso();

    QLabel* avviso;
    QColor coloreValido;
    Stato statoCodice = Stato::valido;
};
