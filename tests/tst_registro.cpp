// Il registro dei luoghi: il file, la chiave dei nomi, la ricerca degli elenchi con ogni nome che
// il registro conosce e la lettura di un codice di un luogo che l'archivio non ha.

#include "archivio/archivioanpr.h"
#include "archivio/registro.h"
#include "archivio/tabellafornita.h"
#include "codice/lettura.h"
#include "erroredi.h"
#include "fixture.h"
#include "operazioni/regolariga.h"

#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

class TestRegistro : public QObject
{
    Q_OBJECT

private slots:
    void file();
    void fileSbagliato_data();
    void fileSbagliato();
    void chiave_data();
    void chiave();
    void nomiDegliElenchi_data();
    void nomiDegliElenchi();
    void suggerimentiDellaProvincia();
    void suggerimentiConLeParole();
    void codiceFuoriArchivio_data();
    void codiceFuoriArchivio();
    void tuttiINomiUfficiali();
};

// Tre codici, scritti a mano: uno cessato prima del 1940, uno bilingue che ha cambiato provincia,
// uno rinominato.
const QByteArray registroDiProva = "A003\t1864-04-01\t1928-12-05\tTO\t001801\tABBADIA ALPINA\t\n"
                                   "A952\t1920-10-16\t1927-01-11\tTN\t021008\tBOLZANO\tBOZEN\n"
                                   "A952\t1927-01-12\t\tBZ\t021008\tBOLZANO\tBOZEN\n"
                                   "B567\t1861-03-17\t\tPV\t018026\tCAMPOSPINOSO\t\n";

void TestRegistro::file()
{
    const ValoreOErrore<LuoghiNoti> letto = leggiRegistro(QString::fromUtf8(registroDiProva));
    QCOMPARE(erroreDi(letto), QString());
    const LuoghiNoti& registro = letto.valore();
    QCOMPARE(registro.size(), 3);
    const LuogoNoto& bolzano = registro[u"A952"_s];
    QCOMPARE(bolzano.comune, u"BOLZANO"_s);
    QCOMPARE(bolzano.sigla, u"BZ"_s);
    QCOMPARE(bolzano.codiceIstat, u"021008"_s);
    QCOMPARE(bolzano.nomi.size(), 2);
    QCOMPARE(bolzano.nomi[0],
             (NomeNelTempo{{{1920, 10, 16}, {1927, 1, 11}}, u"BOLZANO"_s, u"BOZEN"_s, u"TN"_s}));
    // I due periodi si seguono: la validità è una sola, in vigore.
    QCOMPARE(bolzano.validita.periodi, (QList<Periodo>{{{1920, 10, 16}, {}}}));
    QVERIFY(registro[u"A003"_s].validita.cessato());
    QCOMPARE(registro[u"A003"_s].validita.ultimoGiorno(), QDate(1928, 12, 5));
    // Si riscrive uguale.
    QCOMPARE(scriviRegistro(registro).toUtf8(), registroDiProva);

    // Unito ai luoghi noti: un codice che c'è prende i nomi, uno che manca entra.
    LuoghiNoti luoghi{
        {u"B567"_s, {u"CAMPOSPINOSO ALBAREDO"_s, u"PV"_s, u"018026"_s, {{{{1861, 3, 17}, {}}}}}}};
    unisciRegistro(luoghi, registro);
    QCOMPARE(luoghi.size(), 3);
    QCOMPARE(luoghi[u"B567"_s].comune, u"CAMPOSPINOSO ALBAREDO"_s);
    QCOMPARE(luoghi[u"B567"_s].nomi.first().nome, u"CAMPOSPINOSO"_s);
    QCOMPARE(luoghi[u"A003"_s], registro[u"A003"_s]);
}

void TestRegistro::fileSbagliato_data()
{
    QTest::addColumn<QByteArray>("testo");
    QTest::addColumn<QString>("errore");
    QTest::newRow("campi che mancano")
        << QByteArray("A003\t1864-04-01\t1928-12-05\tTO\n") << u"riga 1: 4 campi invece di 7"_s;
    QTest::newRow("data sbagliata") << QByteArray("A003\t1864-04-31\t\tTO\t001801\tABBADIA\t\n")
                                    << u"riga 1: date non valide per il codice A003"_s;
    QTest::newRow("finisce prima di cominciare")
        << QByteArray("A003\t1864-04-01\t1864-03-01\tTO\t001801\tABBADIA\t\n")
        << u"riga 1: date non valide per il codice A003"_s;
    QTest::newRow("nomi fuori ordine")
        << QByteArray("A952\t1927-01-12\t\tBZ\t021008\tBOLZANO\tBOZEN\n"
                      "A952\t1920-10-16\t1927-01-11\tTN\t021008\tBOLZANO\tBOZEN\n")
        << u"riga 2: nomi del codice A952 non in ordine"_s;
}

void TestRegistro::fileSbagliato()
{
    QFETCH(QByteArray, testo);
    const ValoreOErrore<LuoghiNoti> registro = leggiRegistro(QString::fromUtf8(testo));
    QTEST(erroreDi(registro), "errore");
    QVERIFY(!registro);
}

void TestRegistro::chiave_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("chiave");
    QTest::newRow("apostrofo") << u"Sant'Andrea"_s << u"SANT ANDREA"_s;
    QTest::newRow("trattino") << u"Sgonico-Zgonik"_s << u"SGONICO ZGONIK"_s;
    QTest::newRow("barra") << u"BOLZANO/BOZEN"_s << u"BOLZANO BOZEN"_s;
    QTest::newRow("accento") << u"Forlì"_s << u"FORLI"_s;
    QTest::newRow("accento scritto con l'apostrofo") << u"FORLI'"_s << u"FORLI"_s;
    QTest::newRow("ß") << u"WEINSTRAßE"_s << u"WEINSTRASSE"_s;
    QTest::newRow("spazi") << u"  SAN   VITO "_s << u"SAN VITO"_s;
}

void TestRegistro::chiave()
{
    QFETCH(QString, nome);
    QTEST(chiaveDelNome(nome), "chiave");
}

// Con la tabella e il registro forniti: i nomi che l'archivio tiene accorciati o in una sola
// lingua, i nomi di prima, la sigla di allora, un comune che l'archivio non ha.
void TestRegistro::nomiDegliElenchi_data()
{
    QTest::addColumn<QString>("comune");
    QTest::addColumn<QString>("sigla");
    QTest::addColumn<QString>("codice");
    QTest::addColumn<QString>("nota");

    QTest::newRow("per intero") << u"SAN VALENTINO IN ABRUZZO CITERIORE"_s << u"PE"_s << u"I376"_s
                                << QString();
    QTest::newRow("per intero, con l'apostrofo")
        << u"Sant'Andrea Apostolo dello Ionio"_s << u"CZ"_s << u"I266"_s << QString();
    QTest::newRow("per intero, senza sigla")
        << u"CASTROCARO TERME E TERRA DEL SOLE"_s << QString() << u"C339"_s << QString();
    QTest::newRow("CORTACCIA") << u"CORTACCIA SULLA STRADA DEL VINO"_s << u"BZ"_s << u"D048"_s
                               << QString();
    QTest::newRow("REGGIO NELL'EMILIA")
        << u"REGGIO NELL'EMILIA"_s << u"RE"_s << u"H223"_s << QString();
    QTest::newRow("cessato, per intero")
        << u"VIGHIZZOLO D'ESTE"_s << u"PD"_s << u"L878"_s << u"comune soppresso nel 2024"_s;
    QTest::newRow("bilingue con la barra")
        << u"BOLZANO/BOZEN"_s << u"BZ"_s << u"A952"_s << QString();
    QTest::newRow("bilingue con il trattino")
        << u"SGONICO-ZGONIK"_s << u"TS"_s << u"I715"_s << u"SGONICO-ZGONIK: SGONICO"_s;
    QTest::newRow("MONRUPINO-REPENTABOR") << u"MONRUPINO-REPENTABOR"_s << u"TS"_s << u"F378"_s
                                          << u"MONRUPINO-REPENTABOR: MONRUPINO"_s;
    QTest::newRow("SAN DORLIGO DELLA VALLE-DOLINA")
        << u"SAN DORLIGO DELLA VALLE-DOLINA"_s << u"TS"_s << u"D324"_s
        << u"SAN DORLIGO DELLA VALLE-DOLINA: SAN DORLIGO DELLA VALLE"_s;
    QTest::newRow("il nome tedesco") << u"Bozen"_s << u"BZ"_s << u"A952"_s << u"BOZEN: BOLZANO"_s;
    QTest::newRow("il nome tedesco, senza sigla")
        << u"KASTELBELL-TSCHARS"_s << QString() << u"C062"_s
        << u"KASTELBELL-TSCHARS: CASTELBELLO-CIARDES"_s;
    QTest::newRow("rinominato, lo stesso codice")
        << u"POPOLI"_s << u"PE"_s << u"G878"_s << u"POPOLI: oggi POPOLI TERME"_s;
    QTest::newRow("MONTEMAGNO") << u"MONTEMAGNO"_s << u"AT"_s << u"F556"_s
                                << u"MONTEMAGNO: oggi MONTEMAGNO MONFERRATO"_s;
    QTest::newRow("CAMPOSPINOSO") << u"CAMPOSPINOSO"_s << u"PV"_s << u"B567"_s
                                  << u"CAMPOSPINOSO: oggi CAMPOSPINOSO ALBAREDO"_s;
    QTest::newRow("un nome di prima del 1925")
        << u"TERRA DEL SOLE E CASTROCARO"_s << u"FO"_s << u"C339"_s
        << u"TERRA DEL SOLE E CASTROCARO: oggi CASTROCARO T. E TERRA DEL SOLE"_s;
    // Due codici con lo stesso nome nella stessa provincia: quello che l'ha avuto per ultimo.
    QTest::newRow("CAPRANICA (RM), oggi in provincia di VT")
        << u"CAPRANICA"_s << u"RM"_s << u"B688"_s << QString();
    QTest::newRow("la sigla di allora, PS") << u"PESARO"_s << u"PS"_s << u"G479"_s << QString();
    QTest::newRow("la sigla di allora, FO") << u"FORLI'"_s << u"FO"_s << u"D704"_s << QString();
    QTest::newRow("cessato prima del 1940")
        << u"ABBADIA ALPINA"_s << u"TO"_s << u"A003"_s << u"comune soppresso nel 1928"_s;
    QTest::newRow("la sigla di allora, TN")
        << u"BOZEN"_s << u"TN"_s << u"A952"_s << u"BOZEN: BOLZANO"_s;
}

void TestRegistro::nomiDegliElenchi()
{
    QFETCH(QString, comune);
    QFETCH(QString, sigla);
    QFETCH(QString, codice);
    static const TabComuni tabella = tabellaFornita::tabComuni();
    LuoghiElenco luoghi(tabella, tabellaFornita::luoghi(), QDate(2026, 6, 1));
    const LuogoTrovato& trovato = luoghi.trova(comune, sigla);
    QVERIFY2(trovato.riga, qPrintable(trovato.nota));
    QCOMPARE(luoghi.tabella().valore(trovato.riga, Campo::codiceCatastale), codice);
    QTEST(trovato.nota, "nota");
}

// I nomi vicini a uno che non c'è vengono prima dalla provincia scritta, anche se più lontani.
void TestRegistro::suggerimentiDellaProvincia()
{
    QByteArray byte;
    for (const auto& [nome, sigla] : {std::pair{"EMPOLI", "FI"}, std::pair{"POLI", "RM"},
                                      std::pair{"POPPI", "AR"}, std::pair{"POPILO", "PE"}})
        byte += fixture::record({"", nome, sigla, "", "", "", "", "Z999"});
    TabComuni tabella;
    tabella.caricaDaByte(byte, 4);
    const LuoghiNoti nessuno;
    LuoghiElenco luoghi(tabella, nessuno, QDate(2026, 6, 1));
    QCOMPARE(luoghi.trova(u"POPOLI"_s, u"PE"_s).nota,
             u"comune non trovato: POPOLI (PE), forse POPILO (PE), EMPOLI (FI), POLI (RM)"_s);
    QCOMPARE(luoghi.trova(u"POPOLI"_s, QString()).nota,
             u"comune non trovato: POPOLI, forse EMPOLI (FI), POLI (RM), POPPI (AR)"_s);
}

// Un nome della provincia scritta con tutte le parole scritte, e altre, è un suggerimento.
void TestRegistro::suggerimentiConLeParole()
{
    static const TabComuni tabella = tabellaFornita::tabComuni();
    LuoghiElenco luoghi(tabella, tabellaFornita::luoghi(), QDate(2026, 6, 1));
    QCOMPARE(luoghi.trova(u"REGGIO EMILIA"_s, u"RE"_s).nota,
             u"comune non trovato: REGGIO EMILIA (RE), forse REGGIO NELL'EMILIA (RE)"_s);
}

// Un codice di un luogo che l'archivio non ha: la lettura e la verifica di un elenco lo dicono con
// nome, provincia e periodi, e chi c'era dopo.
void TestRegistro::codiceFuoriArchivio_data()
{
    QTest::addColumn<QString>("codice");
    QTest::addColumn<QString>("luogo");
    QTest::addColumn<QString>("validita");
    QTest::addColumn<QString>("esito");

    QTest::newRow("nato quando c'era") << u"RSSMRA20A01A003U"_s << u"ABBADIA ALPINA (TO)"_s
                                       << u"5 dicembre 1928"_s << u"corretto"_s;
    QTest::newRow("nato dopo la fine") << u"RSSMRA50A01A003C"_s << u"ABBADIA ALPINA (TO)"_s
                                       << u"5 dicembre 1928"_s << u"da controllare"_s;
}

void TestRegistro::codiceFuoriArchivio()
{
    QFETCH(QString, codice);
    QFETCH(QString, luogo);
    QFETCH(QString, validita);
    // Un archivio che ha solo ROMA.
    TabComuni tabella;
    tabella.caricaDaByte(fixture::roma(), 1);
    const LetturaCodice lettura =
        leggiCodice(codice, tabella, tabellaFornita::successioni(), QDate(2026, 6, 1));
    QVERIFY(lettura.valido);
    QCOMPARE(lettura.luogo, luogo);
    QVERIFY2(lettura.validita.contains(validita), qPrintable(lettura.validita));
    QCOMPARE(lettura.luogoDaControllare, QTest::currentDataTag() == "nato dopo la fine"_L1);

    LuoghiElenco luoghi(tabella, tabellaFornita::luoghi(), QDate(2026, 6, 1));
    DatiRiga dati;
    dati.codice = codice;
    const RisultatoRiga esito = verificaRiga(dati, false, luoghi);
    QTEST(testoGiudizio(esito.giudizio), "esito");
    // Con i dati della persona: la riga nomina il comune e il calcolo lo usa.
    dati.cognome = u"ROSSI"_s;
    dati.nome = u"MARIO"_s;
    dati.sesso = u"M"_s;
    dati.data = codice.mid(6, 2) == u"20" ? u"01/01/1920"_s : u"01/01/1950"_s;
    dati.comune = u"ABBADIA ALPINA"_s;
    dati.provincia = u"TO"_s;
    const RisultatoRiga calcolo = calcolaRiga(dati, luoghi);
    QCOMPARE(calcolo.codice, codice);
}

// Ogni nome dell'archivio ufficiale, di ogni periodo e in ogni lingua, con la sigla di allora:
// la ricerca degli elenchi trova il suo codice.
void TestRegistro::tuttiINomiUfficiali()
{
    QFile file(QStringLiteral(ARCHIVIO_ANPR));
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.errorString()));
    const ValoreOErrore<QList<PeriodoAnpr>> letti = leggiArchivioAnpr(file.readAll());
    QCOMPARE(erroreDi(letti), QString());
    const QList<PeriodoAnpr>& periodi = letti.valore();
    static const TabComuni tabella = tabellaFornita::tabComuni();
    LuoghiElenco luoghi(tabella, tabellaFornita::luoghi(), QDate(2026, 6, 1));
    int nomi = 0;
    int trovati = 0;
    int conUnLuogo = 0; // trovato, magari con un altro codice che ha avuto lo stesso nome
    QStringList mancati;
    for (const PeriodoAnpr& p : std::as_const(periodi)) {
        QStringList scritti{p.nome};
        if (!p.altroNome.isEmpty())
            scritti << p.altroNome << p.nome + u'/' + p.altroNome;
        for (const QString& scritto : std::as_const(scritti)) {
            ++nomi;
            const LuogoTrovato& trovato = luoghi.trova(scritto, p.sigla);
            const QString codice =
                trovato.riga ? luoghi.tabella().valore(trovato.riga, Campo::codiceCatastale)
                             : QString();
            conUnLuogo += trovato.riga ? 1 : 0;
            if (codice == p.codiceCatastale)
                ++trovati;
            else if (mancati.size() < 20)
                mancati << QStringLiteral("%1 (%2) %3 -> %4")
                               .arg(scritto, p.sigla, p.codiceCatastale, codice);
        }
    }
    qInfo("trovati %d nomi su %d con il loro codice, %d con un luogo", trovati, nomi, conUnLuogo);
    for (const QString& m : std::as_const(mancati))
        qInfo("%s", qPrintable(m));
    QVERIFY(nomi > 19000);
    QVERIFY2(trovati >= nomi * 99 / 100, qPrintable(mancati.join(u'\n')));
}

QTEST_GUILESS_MAIN(TestRegistro)
#include "tst_registro.moc"
