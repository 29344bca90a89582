#include "operazioni/testodistato.h"

#include <QObject>
#include <QTest>

using namespace Qt::StringLiterals;

// La regola della riga di stato della finestra di lavoro, senza finestre: ogni riga della tabella
// è una serie di passi e il testo che la riga di stato mostra dopo ciascuno.
class TestTestoDiStato : public QObject
{
    Q_OBJECT

private slots:
    void regola_data();
    void regola();
};

void TestTestoDiStato::regola_data()
{
    // Un passo: "aiuto A testo" (il campo A prende il fuoco), "avviso testo", "dati" (l'utente
    // cambia i dati), "esito A testo" (un'azione finisce con il fuoco in A; "-" nessun campo).
    QTest::addColumn<QStringList>("passi");
    QTest::addColumn<QStringList>("mostrati"); // dopo ogni passo

    QTest::newRow("l'aiuto del campo")
        << QStringList{"aiuto A cognome", "aiuto B nome"} << QStringList{"cognome", "nome"};
    QTest::newRow("l'avviso copre l'aiuto e, finito, lo riscopre")
        << QStringList{"aiuto A cognome", "avviso superato", "avviso superato", "avviso "}
        << QStringList{"cognome", "superato", "superato", "cognome"};
    QTest::newRow("un campo nuovo prende il posto dell'avviso, il ricalcolo lo rimette")
        << QStringList{"aiuto A cognome", "avviso superato", "aiuto B nome", "avviso superato"}
        << QStringList{"cognome", "superato", "nome", "superato"};
    QTest::newRow("l'esito resta sopra l'avviso del ricalcolo")
        << QStringList{"aiuto A cognome", "avviso superato", "esito A inserito", "avviso superato",
                       "avviso tolto"}
        << QStringList{"cognome", "superato", "inserito", "inserito", "inserito"};
    QTest::newRow("l'esito resta al ritorno nello stesso campo")
        << QStringList{"aiuto A cognome", "esito A inserito", "aiuto A cognome"}
        << QStringList{"cognome", "inserito", "inserito"};
    QTest::newRow("un altro campo toglie l'esito")
        << QStringList{"aiuto A cognome", "esito A inserito", "aiuto B nome"}
        << QStringList{"cognome", "inserito", "nome"};
    QTest::newRow("i dati cambiati tolgono l'esito e il ricalcolo dice il suo avviso")
        << QStringList{"aiuto A cognome", "avviso superato", "esito A inserito", "dati",
                       "avviso superato"}
        << QStringList{"cognome", "superato", "inserito", "superato", "superato"};
    QTest::newRow("dati cambiati senza avviso: l'aiuto")
        << QStringList{"aiuto A cognome", "esito A cancellato", "dati", "avviso "}
        << QStringList{"cognome", "cancellato", "cognome", "cognome"};
    QTest::newRow("un'azione dopo l'altra")
        << QStringList{"aiuto A cognome", "esito A inserito", "esito A modificato"}
        << QStringList{"cognome", "inserito", "modificato"};
    QTest::newRow("l'esito dell'avvio resta al primo campo, non al secondo")
        << QStringList{"esito - archivio riparato", "aiuto A cognome", "aiuto B nome"}
        << QStringList{"archivio riparato", "archivio riparato", "nome"};
    // Come sempre, il mouse sul form scoperto svuota la riga di stato.
    QTest::newRow("il mouse sul form scoperto svuota anche l'esito")
        << QStringList{"aiuto A cognome", "avviso superato", "esito A inserito", "aiuto A ",
                       "avviso superato"}
        << QStringList{"cognome", "superato", "inserito", "", "superato"};
}

void TestTestoDiStato::regola()
{
    QFETCH(QStringList, passi);
    QFETCH(QStringList, mostrati);

    QObject a;
    QObject b;
    const auto campo = [&](const QString& nome) -> const QObject* {
        return nome == u"A" ? &a : nome == u"B" ? &b : nullptr;
    };
    TestoDiStato stato;
    QString ultimo;
    connect(&stato, &TestoDiStato::cambiato, this, [&](const QString& testo) { ultimo = testo; });
    for (qsizetype i = 0; i < passi.size(); ++i) {
        const QString passo = passi[i];
        const QString tipo = passo.section(u' ', 0, 0);
        if (tipo == u"aiuto")
            stato.aiuto(campo(passo.section(u' ', 1, 1)), passo.section(u' ', 2));
        else if (tipo == u"avviso")
            stato.avviso(passo.section(u' ', 1));
        else if (tipo == u"dati")
            stato.datiCambiati();
        else if (tipo == u"esito")
            stato.esito(campo(passo.section(u' ', 1, 1)), passo.section(u' ', 2));
        else
            QFAIL(qPrintable(u"passo sconosciuto: "_s + passo));
        QCOMPARE(stato.testo(), mostrati[i]);
        // Quello che la riga di stato ha ricevuto è quello che la regola dice.
        QCOMPARE(ultimo, mostrati[i]);
    }
}

QTEST_GUILESS_MAIN(TestTestoDiStato)
#include "tst_testodistato.moc"
