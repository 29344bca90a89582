/*
 * Shows a code in a line edit together with how far it can be relied on, and puts a question in
 * front of copying when it is not valid. segna is the entry point: it stores the state, restyles
 * the text and updates the small label that sits inside the field. The key and context menu
 * handlers later read that state through copiaConsentita. The label's width also decides the text
 * margins, so collocaAvviso has to run after every change of label text or field size.
 */
#include "finestre/campocodice.h"

#include "finestre/aspetto.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>

CampoCodice::CampoCodice(QWidget* genitore) : QLineEdit(genitore)
{
    setDragEnabled(false);
    avviso = new QLabel(QStringLiteral("non aggiornato"), this);
    avviso->setObjectName(QStringLiteral("Label38"));
    // Non barrato, anche quando il campo lo è: l'avviso non prende dal campo quello che fissa.
    QFont piccolo = aspetto::sansSerif(7.5);
    piccolo.setStrikeOut(false);
    avviso->setFont(piccolo);
    QPalette grigio = avviso->palette();
    grigio.setColor(QPalette::WindowText, aspetto::grigioSuperato);
    avviso->setPalette(grigio);
    avviso->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    avviso->hide();
    // Taken before segna first touches the palette: it is the colour that segna puts back when the
    // code becomes valid again.
    coloreValido = palette().color(QPalette::Text);
}

void CampoCodice::segna(Stato stato)
{
    statoCodice = stato;
    const bool valido = stato == Stato::valido;
    QPalette tavolozza = palette();
    tavolozza.setColor(QPalette::Text, valido ? coloreValido : aspetto::grigioSuperato);
    setPalette(tavolozza);
    QFont carattere = font();
    carattere.setStrikeOut(!valido);
    setFont(carattere);
    avviso->setText(stato == Stato::luogoDaControllare ? QStringLiteral("luogo da controllare")
                                                       : QStringLiteral("non aggiornato"));
    collocaAvviso();
    avviso->setVisible(!valido);
}

bool CampoCodice::copiaConsentita() const
{
    // Read left to right: a valid code never asks, a field without confermaCopia copies freely,
    // and otherwise the callback decides.
    return statoCodice == Stato::valido || !confermaCopia || confermaCopia(statoCodice);
}

void CampoCodice::keyPressEvent(QKeyEvent* evento)
{
    // With nothing selected there is nothing to copy, so no question is asked. A refused shortcut
    // is accepted, which keeps it from travelling on to the parent widget.
    if ((evento->matches(QKeySequence::Copy) || evento->matches(QKeySequence::Cut)) &&
        hasSelectedText() && !copiaConsentita()) {
        evento->accept();
        return;
    }
    QLineEdit::keyPressEvent(evento);
}

void CampoCodice::contextMenuEvent(QContextMenuEvent* evento)
{
    QMenu* menu = createStandardContextMenu();
    // popup returns while the menu is still open, so the menu has to delete itself on closing.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Copia e Taglia passano dalla stessa domanda dei tasti. Le voci si riconoscono dal testo
    // che QLineEdit dà loro, tradotto come nel menu.
    const QString testoCopia = QCoreApplication::translate("QLineEdit", "&Copy");
    const QString testoTaglia = QCoreApplication::translate("QLineEdit", "Cu&t");
    for (QAction* voce : menu->actions()) {
        // Compared by prefix because QLineEdit may append a tab and the shortcut, as in
        // "&Copy\tCtrl+C".
        const bool copia = voce->text().startsWith(testoCopia);
        if (!copia && !voce->text().startsWith(testoTaglia))
            continue;
        voce->setObjectName(copia ? QStringLiteral("edit-copy") : QStringLiteral("edit-cut"));
        // Drops QLineEdit's own slot; left connected, it would copy whatever the answer was.
        disconnect(voce, &QAction::triggered, this, nullptr);
        connect(voce, &QAction::triggered, this, [this, copia] {
            if (!copiaConsentita())
                return;
            if (copia)
                copy();
            else
                cut();
        });
    }
    menu->popup(evento->globalPos());
}

void CampoCodice::resizeEvent(QResizeEvent* evento)
{
    QLineEdit::resizeEvent(evento);
    collocaAvviso();
}

void CampoCodice::collocaAvviso()
{
    // With a label hint of 70 pixels, larghezza is 78: the label starts 78 pixels from the right
    // edge, is 74 wide and leaves 4 free. Both margins become 78, even while the label is hidden.
    const int bordo = 4;
    const int larghezza = avviso->sizeHint().width() + 2 * bordo;
    avviso->setGeometry(width() - larghezza, 0, larghezza - bordo, height());
    setTextMargins(larghezza, 0, larghezza, 0);
}
