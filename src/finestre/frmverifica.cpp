#include "finestre/frmverifica.h"

#include "archivio/caricamento.h"
#include "archivio/tabellafornita.h"
#include "codice/confronto.h"
#include "codice/lettura.h"
#include "finestre/aspetto.h"

#include <QCloseEvent>
#include <QDate>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include <algorithm>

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
    move(aspetto::twip(1140), aspetto::twip(1740));
    setFont(aspetto::sansSerif(8.25));
    aspetto::sfondo(this, aspetto::azzurro);

    // Un'etichetta che la disposizione colloca: il posto in twip non conta.
    auto nuova = [this](const char* nome, const QString& testo = {}) {
        QLabel* label = etichetta(this, nome, testo, 0, 0, 0, 0);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        return label;
    };
    QLabel* label1 = nuova("Label1", QStringLiteral("&Codice fiscale"));
    label1->setFont(aspetto::sansSerif(8.25, true));
    label1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    // Largo: chi incolla si porta dietro spazi, che la verifica poi ignora.
    Text1->setMaxLength(40);
    label1->setBuddy(Text1);
    Text1->setAccessibleName(QStringLiteral("Codice fiscale"));
    Text1->setAccessibleDescription(suggerimento);

    etcSimbolo = nuova("etcSimbolo");
    etcSimbolo->setFont(aspetto::sansSerif(13.5, true));
    etcSimbolo->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    etcSimbolo->setFixedWidth(aspetto::twip(375));
    etcEsito = nuova("etcEsito");
    etcEsito->setFont(aspetto::sansSerif(9.75, true));
    etcEsito->setWordWrap(true);
    etcAvvertenza = nuova("etcAvvertenza");
    etcAvvertenza->setWordWrap(true);

    struct Riga
    {
        const char* nomeTitolo;
        const char* titolo;
        const char* nomeValore;
        QLabel** valore;
    };
    const Riga righe[] = {
        {"Label2", "Sesso", "etcSesso", &etcSesso},
        {"Label3", "Giorno di nascita", "etcNascita", &etcNascita},
        {"Label4", "Anno di nascita", "etcAnno", &etcAnno},
        {"Label5", "Luogo di nascita", "etcLuogo", &etcLuogo},
        {"Label7", "Validità del luogo", "etcValidita", &etcValidita},
        {"Label6", "Omocodia", "etcOmocodia", &etcOmocodia},
    };
    datiLetti = new QFormLayout;
    QList<QLabel*> titoli{label1};
    for (const Riga& riga : righe) {
        QLabel* titolo = nuova(riga.nomeTitolo, QString::fromUtf8(riga.titolo));
        *riga.valore = nuova(riga.nomeValore);
        (*riga.valore)->setTextInteractionFlags(Qt::TextSelectableByMouse);
        (*riga.valore)->setWordWrap(true);
        titolo->setBuddy(*riga.valore);
        datiLetti->addRow(titolo, *riga.valore);
        titoli << titolo;
    }
    creaConfronto();
    for (const RigaConfronto& riga : righeConfronto)
        titoli << riga.titolo;

    // La colonna dei valori sta sempre allo stesso posto: i titoli, del codice, della lettura e
    // del confronto, larghi quanto il più largo della lettura ("Validità del luogo"), che è più
    // largo dei nomi delle parti del confronto; uno più largo andrebbe a capo.
    int larghezzaTitoli = aspetto::twip(1335);
    for (const QLabel* titolo : titoli)
        larghezzaTitoli = std::max(larghezzaTitoli, titolo->sizeHint().width());
    for (QLabel* titolo : titoli) {
        titolo->setFixedWidth(larghezzaTitoli);
        titolo->setWordWrap(true);
    }

    Command1 = new QPushButton(QStringLiteral("C&hiudi"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    connect(Command1, &QPushButton::clicked, this, &QWidget::close);
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this,
            &QWidget::close);

    auto* colonna = new QVBoxLayout(this);
    const int margine = aspetto::twip(240);
    colonna->setContentsMargins(margine, margine, margine, margine);
    colonna->setSpacing(aspetto::twip(105));
    auto* codiceScritto = new QFormLayout;
    codiceScritto->addRow(label1, Text1);
    colonna->addLayout(codiceScritto);
    auto* giudizio = new QGridLayout;
    giudizio->setHorizontalSpacing(aspetto::twip(105));
    giudizio->addWidget(etcSimbolo, 0, 0, 2, 1);
    giudizio->addWidget(etcEsito, 0, 1);
    giudizio->addWidget(etcAvvertenza, 1, 1);
    giudizio->setColumnStretch(1, 1);
    colonna->addLayout(giudizio);
    colonna->addLayout(datiLetti);
    colonna->addWidget(Label8);
    colonna->addWidget(etcConfronto);
    colonna->addLayout(confrontoParti);
    colonna->addStretch(1);
    auto* chiusura = new QHBoxLayout;
    chiusura->addStretch(1);
    chiusura->addWidget(Command1);
    colonna->addLayout(chiusura);
    for (QFormLayout* modulo : {codiceScritto, datiLetti, confrontoParti}) {
        modulo->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
        modulo->setRowWrapPolicy(QFormLayout::DontWrapRows);
        modulo->setLabelAlignment(Qt::AlignLeft | Qt::AlignTop);
        modulo->setVerticalSpacing(aspetto::twip(105));
    }

    aspetto::contrastaBordi(this);
    connect(Text1, &QLineEdit::textChanged, this, &FrmVerifica::mostraLettura);
    Text1->setText(codice);
    Text1->selectAll();
    Text1->installEventFilter(this);
    Text1->setFocus();
    fissaAltezza();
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
    const LetturaCodice lettura =
        leggiCodice(Text1->text(), archivio.tabComuni, tabellaFornita::successioniInUso(archivio),
                    QDate::currentDate());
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
    etcAvvertenza->setText(
        lettura.valido
            ? QStringLiteral("Valido nella forma: solo l'Agenzia delle Entrate attribuisce il "
                             "codice fiscale.")
            : QString());
    aggiornaConfronto();
}

void FrmVerifica::creaConfronto()
{
    Label8 = etichetta(this, "Label8", QStringLiteral("Confronto con i dati inseriti"), 0, 0, 0, 0);
    Label8->setFont(aspetto::sansSerif(8.25, true));
    etcConfronto = etichetta(this, "etcConfronto", QString(), 0, 0, 0, 0);
    const char* const nomiValori[] = {
        "etcConfrontoCognome", "etcConfrontoNome",  "etcConfrontoAnno",     "etcConfrontoMese",
        "etcConfrontoGiorno",  "etcConfrontoLuogo", "etcConfrontoControllo"};
    confrontoParti = new QFormLayout;
    int numero = 9;
    for (const char* nomeValore : nomiValori) {
        const QByteArray nomeTitolo = "Label" + QByteArray::number(numero++);
        RigaConfronto riga{etichetta(this, nomeTitolo.constData(), QString(), 0, 0, 0, 0),
                           etichetta(this, nomeValore, QString(), 0, 0, 0, 0)};
        riga.valore->setTextInteractionFlags(Qt::TextSelectableByMouse);
        righeConfronto << riga;
        confrontoParti->addRow(riga.titolo, riga.valore);
    }
    for (QLabel* testo : {Label8, etcConfronto}) {
        testo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        testo->setWordWrap(true);
    }
    for (const RigaConfronto& riga : righeConfronto) {
        riga.titolo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        riga.valore->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        riga.valore->setWordWrap(true);
        riga.titolo->setBuddy(riga.valore);
    }
}

void FrmVerifica::confrontaCon(std::function<DatiPersona()> dati)
{
    datiInseriti = std::move(dati);
    fissaAltezza();
}

void FrmVerifica::aggiornaConfronto()
{
    const Confronto confronto =
        datiInseriti
            ? confrontaCodice(Text1->text(), datiInseriti(), archivio.tabComuni,
                              tabellaFornita::successioniInUso(archivio), QDate::currentDate())
            : Confronto{};
    const bool mostra = !confronto.parti.isEmpty();
    Label8->setVisible(mostra);
    etcConfronto->setVisible(mostra);
    etcConfronto->setText(confronto.riepilogo);
    for (qsizetype i = 0; i < righeConfronto.size(); ++i) {
        const RigaConfronto& riga = righeConfronto[i];
        riga.titolo->setText(mostra ? confronto.parti[i].nome : QString());
        riga.valore->setText(mostra ? confronto.parti[i].testo : QString());
        confrontoParti->setRowVisible(int(i), mostra);
    }
    tieniAltezza();
}

void FrmVerifica::fissaAltezza()
{
    // Il caso più lungo che si incontra di solito: ogni riga a vista, il giudizio su due righe,
    // la validità su tre, il confronto con il suo riepilogo su due se ci sono dati da confrontare.
    QList<std::pair<QLabel*, QString>> testi;
    const auto prova = [&](QLabel* label, const QString& testo) {
        testi.append({label, label->text()});
        label->setText(testo);
    };
    const QString una = QStringLiteral("X");
    const QString due = QStringLiteral("X\nX");
    prova(etcEsito, due);
    prova(etcAvvertenza, una);
    for (QLabel* valore : {etcSesso, etcNascita, etcAnno, etcLuogo, etcOmocodia})
        prova(valore, una);
    prova(etcValidita, QStringLiteral("X\nX\nX"));
    for (int riga = 0; riga < datiLetti->rowCount(); ++riga)
        datiLetti->setRowVisible(riga, true);
    const bool confronto = bool(datiInseriti);
    Label8->setVisible(confronto);
    etcConfronto->setVisible(confronto);
    prova(etcConfronto, due);
    for (int riga = 0; riga < confrontoParti->rowCount(); ++riga) {
        prova(righeConfronto[riga].valore, una);
        confrontoParti->setRowVisible(riga, confronto);
    }
    layout()->activate();
    resize(aspetto::twip(6435), std::max(layout()->sizeHint().height(), aspetto::twip(4000)));
    for (const auto& [label, testo] : testi)
        label->setText(testo);
    mostraLettura();
}

void FrmVerifica::tieniAltezza()
{
    // Le righe vuote non si mostrano; la finestra cresce solo se il testo non ci sta più, e non
    // torna mai più bassa: la sua altezza non cambia mentre si scrive.
    for (int riga = 0; riga < datiLetti->rowCount(); ++riga) {
        const auto* valore =
            qobject_cast<QLabel*>(datiLetti->itemAt(riga, QFormLayout::FieldRole)->widget());
        datiLetti->setRowVisible(riga, !valore->text().isEmpty());
    }
    etcAvvertenza->setVisible(!etcAvvertenza->text().isEmpty());
}
