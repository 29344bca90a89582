#include "frmverifica.h"

#include "aspetto.h"
#include "caricamento.h"
#include "lettura.h"
#include "tabellafornita.h"

#include <QCloseEvent>
#include <QDate>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>

using aspetto::etichetta;

namespace {

const QString suggerimento =
    QStringLiteral("Inserire o incollare il codice fiscale da verificare.");

// Sull'azzurro entrambi almeno 4,5:1 di contrasto, come un testo.
const QColor verdeScuro{0, 90, 0};
const QColor rossoScuro{160, 0, 0};

} // namespace

FrmVerifica::FrmVerifica(const Archivio& archivio, const QString& codice, QWidget* genitore)
    : QWidget(genitore, Qt::Window), archivio(archivio)
{
    setObjectName(QStringLiteral("frmVerifica"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Verifica codice fiscale"));
    // Alta quanto le righe dei dati più il pulsante sotto di esse.
    setGeometry(aspetto::rettangolo(1140, 1740, 6435, 5115));
    setFont(aspetto::sansSerif(8.25));
    aspetto::sfondo(this, aspetto::azzurro);

    QLabel* label1 =
        etichetta(this, "Label1", QStringLiteral("&Codice fiscale"), 240, 240, 1335, 255);
    label1->setFont(aspetto::sansSerif(8.25, true));
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    aspetto::colloca(Text1, 1680, 240, 4455, 285);
    // Largo: chi incolla si porta dietro spazi, che la verifica poi ignora.
    Text1->setMaxLength(40);
    label1->setBuddy(Text1);
    Text1->setAccessibleName(QStringLiteral("Codice fiscale"));
    Text1->setAccessibleDescription(suggerimento);

    etcSimbolo = etichetta(this, "etcSimbolo", QString(), 240, 720, 375, 495);
    etcSimbolo->setFont(aspetto::sansSerif(13.5, true));
    etcSimbolo->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    etcEsito = etichetta(this, "etcEsito", QString(), 720, 720, 5415, 495);
    etcEsito->setFont(aspetto::sansSerif(9.75, true));
    etcEsito->setWordWrap(true);
    etcEsito->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    struct Riga
    {
        const char* nomeTitolo;
        const char* titolo;
        const char* nomeValore;
        QLabel** valore;
        int righeDiTesto;
    };
    const Riga righe[] = {
        {"Label2", "Sesso", "etcSesso", &etcSesso, 1},
        {"Label3", "Giorno di nascita", "etcNascita", &etcNascita, 1},
        {"Label4", "Anno di nascita", "etcAnno", &etcAnno, 1},
        {"Label5", "Luogo di nascita", "etcLuogo", &etcLuogo, 1},
        // I periodi di validità e che cosa vuol dire la data di nascita: fino a sei righe.
        {"Label7", "Validità del luogo", "etcValidita", &etcValidita, 6},
        {"Label6", "Omocodia", "etcOmocodia", &etcOmocodia, 1},
    };
    int y = 1320;
    for (const Riga& riga : righe) {
        const int altezza = 255 + (riga.righeDiTesto - 1) * 180;
        etichetta(this, riga.nomeTitolo, QString::fromUtf8(riga.titolo), 240, y, 1335, 255);
        *riga.valore = etichetta(this, riga.nomeValore, QString(), 1680, y, 4455, altezza);
        (*riga.valore)->setTextInteractionFlags(Qt::TextSelectableByMouse);
        (*riga.valore)->setWordWrap(riga.righeDiTesto > 1);
        (*riga.valore)->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        y += altezza + 105;
    }

    auto* chiudi = new QPushButton(QStringLiteral("C&hiudi"), this);
    chiudi->setObjectName(QStringLiteral("Command1"));
    aspetto::colloca(chiudi, 4920, y + 120, 1215, 375);
    connect(chiudi, &QPushButton::clicked, this, &QWidget::close);
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this,
            &QWidget::close);

    aspetto::contrastaBordi(this);
    connect(Text1, &QLineEdit::textChanged, this, &FrmVerifica::mostraLettura);
    Text1->setText(codice);
    Text1->selectAll();
    Text1->installEventFilter(this);
    Text1->setFocus();
}

bool FrmVerifica::eventFilter(QObject* oggetto, QEvent* evento)
{
    if (oggetto == Text1 && evento->type() == QEvent::FocusIn)
        emit stato(suggerimento);
    return QWidget::eventFilter(oggetto, evento);
}

void FrmVerifica::closeEvent(QCloseEvent* evento)
{
    emit stato(QString());
    QWidget::closeEvent(evento);
}

void FrmVerifica::mostraLettura()
{
    const LetturaCodice lettura = leggiCodice(Text1->text(), archivio.tabComuni,
                                              tabellaFornita::luoghi(), QDate::currentDate());
    etcEsito->setText(lettura.esito);
    if (lettura.esito.isEmpty()) {
        etcSimbolo->clear();
        etcSimbolo->setAccessibleName(QString());
    } else {
        etcSimbolo->setText(lettura.valido ? QStringLiteral("✓") : QStringLiteral("✗"));
        etcSimbolo->setAccessibleName(lettura.valido ? QStringLiteral("Valido")
                                                     : QStringLiteral("Non valido"));
        QPalette tavolozza = etcSimbolo->palette();
        tavolozza.setColor(QPalette::WindowText, lettura.valido ? verdeScuro : rossoScuro);
        etcSimbolo->setPalette(tavolozza);
    }
    etcSesso->setText(lettura.sesso);
    etcNascita->setText(lettura.nascita);
    etcAnno->setText(lettura.anno);
    etcLuogo->setText(lettura.luogo);
    etcValidita->setText(lettura.validita);
    etcOmocodia->setText(lettura.omocodia);
}
