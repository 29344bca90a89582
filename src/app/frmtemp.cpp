/*
 * Builds a small parentless window with a waiting message; the customised flags keep the title but
 * leave out the default close button.
 */
#include "app/frmtemp.h"

#include "finestre/aspetto.h"

#include <QLabel>

FrmTemp::FrmTemp() : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmTemp"));
    setWindowTitle(QStringLiteral("Attendere"));
    const QRect posto = aspetto::rettangolo(5115, 3930, 3750, 1170);
    move(posto.topLeft());
    // Position and size are set separately so that the size can be fixed and the user can't resize
    // the window.
    setFixedSize(posto.size());
    aspetto::sfondo(this, aspetto::azzurro);

    QLabel* testo = aspetto::etichetta(
        this, "Label1", QStringLiteral("Un attimo di pazienza per il caricamento dei dati"), 720,
        240, 2475, 615);
    testo->setAlignment(Qt::AlignCenter);
    testo->setWordWrap(true);
    testo->setFont(aspetto::sansSerif(9.75));
}
