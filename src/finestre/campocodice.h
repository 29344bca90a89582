#pragma once

#include <QColor>
#include <QLineEdit>

#include <functional>

class QLabel;

// Il campo del codice fiscale. Quando il codice a video non è più quello che i dati danno, lo
// dice da sé, qualunque cosa mostri la riga di stato: il testo si fa grigio e barrato e accanto
// compare "non aggiornato"; copiarlo negli appunti (Ctrl+C, Ctrl+X, il menu del tasto destro)
// chiede allora prima conferma. Trascinarlo fuori non si può.
class CampoCodice : public QLineEdit
{
    Q_OBJECT

public:
    explicit CampoCodice(QWidget* genitore = nullptr);

    void segnaSuperato(bool superato);
    bool superato() const { return codiceSuperato; }

    // Chiamata prima di copiare un codice superato; la copia si fa solo se restituisce true.
    std::function<bool()> confermaCopia;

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
    bool codiceSuperato = false;
};
