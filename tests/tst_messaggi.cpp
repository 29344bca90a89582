/*
 * Opens the real message boxes and answers them as a user would. Each row names the kind of
 * message and the button to press; a zero-delay timer, started before the blocking call,
 * photographs the box from inside its event loop and then clicks the button. Once the call has
 * returned, the photograph and the answer are compared with the row. The timer has to be set
 * first, because the call doesn't return until the box is closed.
 */
#include "finestre/messaggiqt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

// Le finestre di messaggio vere: titolo, pulsanti, nessuna icona, e la risposta che restituiscono.
class TestMessaggi : public QObject
{
    Q_OBJECT

private slots:
    void finestra_data();
    void finestra();

private:
    // What was seen while the box was open; the checks run after it has closed, so the values have
    // to be copied out. The initial values differ from the expected ones, so a box that was never
    // found makes the checks fail.
    struct Vista
    {
        QString titolo;
        QString testo;
        QString dettaglio;
        QStringList pulsanti;
        QString predefinito;
        QMessageBox::Icon icona = QMessageBox::Question;
        bool modale = false;
        int larghezza = 0;
    };
};

void TestMessaggi::finestra_data()
{
    QTest::addColumn<QString>("tipo");
    // The exact text of the button, with the ampersand that marks its shortcut, because it is
    // compared with text().
    QTest::addColumn<QString>("premere");
    QTest::addColumn<QStringList>("pulsanti");
    QTest::addColumn<QString>("predefinito");
    QTest::addColumn<QString>("titolo");
    // For avviso and informa, which give no answer to compare, this is the true that the variable
    // starts with.
    QTest::addColumn<bool>("risposta");

    QTest::newRow("avviso") << "avviso"
                            << "OK" << QStringList{"OK"} << "OK"
                            << "ATTENZIONE" << true;
    QTest::newRow("conferma, sì") << "conferma"
                                  << "Sì" << QStringList{"Sì", "No"} << "Sì"
                                  << "Conferma di prova" << true;
    QTest::newRow("conferma, no") << "conferma"
                                  << "No" << QStringList{"Sì", "No"} << "Sì"
                                  << "Conferma di prova" << false;
    // The cautious form differs in the default button, No, while both buttons still give their
    // usual answer.
    QTest::newRow("conferma di cautela, no") << "cautela"
                                             << "No" << QStringList{"Sì", "No"} << "No"
                                             << "Conferma di prova" << false;
    QTest::newRow("conferma di cautela, sì") << "cautela"
                                             << "Sì" << QStringList{"Sì", "No"} << "No"
                                             << "Conferma di prova" << true;
    // Un titolo lungo sopra un testo di una parola.
    QTest::newRow("conferma dal titolo lungo")
        << "conferma"
        << "Sì" << QStringList{"Sì", "No"} << "Sì"
        << "Conferma di aggiornamento dell'archivio dei Comuni" << true;
    QTest::newRow("informazione") << "informa"
                                  << "OK" << QStringList{"OK"} << "OK"
                                  << "Informazione" << true;
    // Il pulsante che copia negli appunti il percorso del file che non si è aperto.
    QTest::newRow("avviso con il percorso, copia")
        << "percorso"
        << "&Copia il percorso" << QStringList{"OK", "&Copia il percorso"} << "OK"
        << "ATTENZIONE" << true;
    // Closing with OK has to leave the clipboard as it was, hence the false.
    QTest::newRow("avviso con il percorso, OK")
        << "percorso"
        << "OK" << QStringList{"OK", "&Copia il percorso"} << "OK"
        << "ATTENZIONE" << false;
    QTest::newRow("errore di avvio, OK") << "avvio"
                                         << "OK" << QStringList{"OK", "Esci"} << "OK"
                                         << "ATTENZIONE" << true;
    QTest::newRow("errore di avvio, Esci") << "avvio"
                                           << "Esci" << QStringList{"OK", "Esci"} << "OK"
                                           << "ATTENZIONE" << false;
}

void TestMessaggi::finestra()
{
    QFETCH(QString, tipo);
    QFETCH(QString, premere);
    QFETCH(QStringList, pulsanti);
    QFETCH(QString, predefinito);
    QFETCH(QString, titolo);
    QFETCH(bool, risposta);

    Vista vista;
    QTimer::singleShot(0, [&] {
        // The cast gives null if the active modal window isn't a message box, and then nothing is
        // recorded or pressed.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        vista.titolo = box->windowTitle();
        vista.testo = box->text();
        vista.dettaglio = box->informativeText();
        vista.icona = box->icon();
        vista.modale = box->isModal();
        vista.larghezza = box->width();
        // Stays null if no button bears the requested text. Then nobody closes the box and the
        // call under test keeps waiting, so a renamed button has to be renamed in the rows too.
        QAbstractButton* daPremere = nullptr;
        for (QAbstractButton* pulsante : box->buttons()) {
            vista.pulsanti << pulsante->text();
            if (pulsante->text() == premere)
                daPremere = pulsante;
        }
        if (box->defaultButton())
            vista.predefinito = box->defaultButton()->text();
        // The click comes last because it closes the box: everything has to be read before it.
        if (daPremere)
            daPremere->click();
    });

    MessaggiQt messaggi;
    bool ottenuta = true;
    const QString percorso = QStringLiteral("/cartella/elenco-risultato.csv");
    // A known text replaces whatever an earlier row left, so a path copied by the previous row
    // can't be taken for one copied now.
    QGuiApplication::clipboard()->setText(QStringLiteral("di prima"));
    if (tipo == u"avviso")
        messaggi.avviso(QStringLiteral("Testo"), QStringLiteral("Dettaglio"));
    else if (tipo == u"conferma")
        ottenuta = messaggi.conferma(titolo, QStringLiteral("Testo"));
    else if (tipo == u"cautela")
        ottenuta = messaggi.conferma(titolo, QStringLiteral("Testo"), Messaggi::Predefinito::no);
    else if (tipo == u"informa")
        messaggi.informa(QStringLiteral("Testo"));
    else if (tipo == u"percorso") {
        messaggi.avvisoConPercorso(QStringLiteral("Testo"), QStringLiteral("Dettaglio"), percorso);
        // La risposta, qui, è se il percorso è negli appunti.
        ottenuta = QGuiApplication::clipboard()->text() == QDir::toNativeSeparators(percorso);
    } else
        ottenuta = messaggi.erroreAvvio(QStringLiteral("Testo"), QStringLiteral("Dettaglio"));

    QCOMPARE(vista.titolo, titolo);
    QCOMPARE(vista.testo, QStringLiteral("Testo"));
    // The kinds called with a second text; the others have to show an empty detail.
    const bool conDettaglio = tipo == u"avviso" || tipo == u"avvio" || tipo == u"percorso";
    QCOMPARE(vista.dettaglio, conDettaglio ? QStringLiteral("Dettaglio") : QString());
    QCOMPARE(vista.icona, QMessageBox::NoIcon);
    QVERIFY(vista.modale);
    // The order in which the box returns its buttons depends on their roles and the platform, so
    // both lists are sorted and just the set of texts is compared.
    vista.pulsanti.sort();
    pulsanti.sort();
    QCOMPARE(vista.pulsanti, pulsanti);
    QCOMPARE(vista.predefinito, predefinito);
    QCOMPARE(ottenuta, risposta);
    // Il titolo ci sta con i pulsanti della cornice accanto, per quanto breve sia il testo.
    QVERIFY2(vista.larghezza >= larghezzaMinimaMessaggio(titolo),
             qPrintable(QString::number(vista.larghezza)));
    // Checks the limit itself: if larghezzaMinimaMessaggio returned too small a number, the
    // comparison above would pass for any box.
    QVERIFY(larghezzaMinimaMessaggio(titolo) >
            QFontMetrics(QApplication::font()).horizontalAdvance(titolo) + 100);
}

// Real widgets, fonts and the clipboard need a QApplication, which this macro creates.
QTEST_MAIN(TestMessaggi)
#include "tst_messaggi.moc"
