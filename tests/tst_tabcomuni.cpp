#include "archivio/segnalitabella.h"
#include "archivio/tabcomuni.h"
#include "fixture.h"
#include "riletto.h"
#include "windows1252.h"

#include <QTest>

#include <thread>
#include <vector>

// La tabella in memoria: le righe tratte dai byte di lista e l'indice della prima riga di ogni
// comune e sigla dopo ogni sequenza di modifiche.
class TestTabComuni : public QObject
{
    Q_OBJECT

private slots:
    void caricaDaByte();
    void caricaDaByteSoloLeRigheChieste();
    void indice_data();
    void indice();
    void indiceChiedeLaTuttaLarghezza();
    void indiceDaPiuThreadInsieme();
    void righeDelloStessoNome();
    void celle_data();
    void celle();
    void sigle();
    void segnaliPrimaEDopo_data();
    void segnaliPrimaEDopo();
    void copiaEAssegnazioneSenzaSegnali();
    void modificaInCorso();
};

namespace {

QByteArray recordDi(const QByteArray& comune, const QByteArray& sigla, const QByteArray& luogo)
{
    return fixture::record({"000000", comune, sigla, "", "", "", "", luogo, ""});
}

QString largo(const QString& testo, Campo campo)
{
    return testo.leftJustified(RecComune::larghezza(campo), u' ');
}

// La prima riga con quel comune e quella sigla, cercata riga per riga.
int primaCercandoTutte(const TabComuni& tab, QStringView comune, QStringView sigla)
{
    for (int i = 1; i <= tab.numComuni(); ++i) {
        if (tab.cella(i, Campo::comune) == comune && tab.cella(i, Campo::sigla) == sigla)
            return i;
    }
    return 0;
}

} // namespace

void TestTabComuni::caricaDaByte()
{
    const QByteArray byte = fixture::roma() + fixture::callianoAt() +
                            fixture::record({"040012", "FORL\xCC", "FC", "FORL\xCC-CESENA",
                                             "EMILIA-ROMAGNA", "0543", "47121", "D704", "116434"});
    TabComuni tab;
    tab.caricaDaByte(byte, 3);
    QCOMPARE(tab.numComuni(), 3);
    QCOMPARE(tab.cella(1, Campo::codiceCatastale), u"H501");
    QCOMPARE(tab.cella(2, Campo::comune), largo(QStringLiteral("CALLIANO"), Campo::comune));
    QCOMPARE(tab.cella(3, Campo::comune), largo(QStringLiteral("FORLÌ"), Campo::comune));
    QCOMPARE(tab.cella(3, Campo::provincia),
             largo(QStringLiteral("FORLÌ-CESENA"), Campo::provincia));
    QCOMPARE(tab.cella(3, Campo::abitanti), u"116434 ");
    QCOMPARE(tab.riga(3).inByte(), byte.sliced(2 * 87));
    QCOMPARE(tab.primaRiga(largo(QStringLiteral("FORLÌ"), Campo::comune), u"FC"), 3);

    // Una tabella già piena si svuota del tutto.
    tab.caricaDaByte(fixture::callianoTn(), 1);
    QCOMPARE(tab.numComuni(), 1);
    QCOMPARE(tab.riga(1).inByte(), fixture::callianoTn());
    QCOMPARE(tab.primaRiga(largo(QStringLiteral("ROMA"), Campo::comune), u"RM"), 0);
    QCOMPARE(tab.primaRiga(largo(QStringLiteral("CALLIANO"), Campo::comune), u"TN"), 1);

    tab.caricaDaByte({}, 0);
    QCOMPARE(tab.numComuni(), 0);
    QCOMPARE(tab.primaRiga(largo(QStringLiteral("CALLIANO"), Campo::comune), u"TN"), 0);
}

void TestTabComuni::caricaDaByteSoloLeRigheChieste()
{
    // I byte che seguono l'ultima riga chiesta, anche un record a metà, non contano.
    const QByteArray byte =
        fixture::roma() + fixture::callianoAt() + fixture::callianoTn().left(40);
    TabComuni tab;
    tab.caricaDaByte(byte, 1);
    QCOMPARE(tab.numComuni(), 1);
    QCOMPARE(tab.riga(1), RecComune::daByte(fixture::roma()));
}

// Ogni passo è una parola seguita dai suoi argomenti; i passi sono separati da ";":
//   aggiungi NOME SIGLA LUOGO        una riga in fondo
//   modifica RIGA NOME SIGLA LUOGO   la riga prende un altro record
//   elimina RIGA                     la tabella si rifà dai byte delle altre righe
//   aggiorna                         la tabella si rifà riga per riga dai suoi stessi record
//   molti N NOME SIGLA               N righe in fondo, da NOME0 SIGLA a NOME(N-1) SIGLA
//   rinomina DA A NOME SIGLA         le righe da DA ad A diventano NOME<riga> SIGLA
// Dopo ogni passo, ogni nome e sigla nominati nella sequenza si cercano con l'indice e riga per
// riga; alla fine il comune atteso deve stare alla riga attesa (0 se non c'è più).
void TestTabComuni::indice_data()
{
    QTest::addColumn<QString>("passi");
    QTest::addColumn<QString>("comune");
    QTest::addColumn<QString>("sigla");
    QTest::addColumn<int>("atteso");

    QTest::newRow("inserimenti") << "aggiungi ROMA RM H501; aggiungi CALLIANO AT B418; "
                                    "aggiungi CALLIANO TN B419"
                                 << "CALLIANO"
                                 << "TN" << 3;
    QTest::newRow("doppione inserito dopo") << "aggiungi ROMA RM H501; aggiungi ROMA RM X999"
                                            << "ROMA"
                                            << "RM" << 1;
    QTest::newRow("stesso nome, altra sigla") << "aggiungi ROMA RM H501; aggiungi ROMA XX X999"
                                              << "ROMA"
                                              << "XX" << 2;
    QTest::newRow("maiuscole e minuscole contano") << "aggiungi ROMA RM H501; aggiungi Roma RM X9"
                                                   << "Roma"
                                                   << "RM" << 2;
    QTest::newRow("modifica del nome") << "aggiungi ROMA RM H501; aggiungi MILANO MI F205; "
                                          "modifica 1 ROMA2 RM H501"
                                       << "ROMA"
                                       << "RM" << 0;
    QTest::newRow("modifica del solo luogo") << "aggiungi ROMA RM H501; modifica 1 ROMA RM H502"
                                             << "ROMA"
                                             << "RM" << 1;
    QTest::newRow("modifica della prima, resta il doppione")
        << "aggiungi ROMA RM H501; aggiungi MILANO MI F205; aggiungi ROMA RM X999; "
           "modifica 1 TIVOLI RM L182"
        << "ROMA"
        << "RM" << 3;
    QTest::newRow("modifica del doppione in un nome più avanti")
        << "aggiungi MILANO MI F205; aggiungi ROMA RM H501; modifica 1 ROMA RM X999"
        << "ROMA"
        << "RM" << 1;
    QTest::newRow("modifica e ritorno") << "aggiungi ROMA RM H501; aggiungi ROMA RM X999; "
                                           "modifica 1 BARI BA A662; modifica 1 ROMA RM H501"
                                        << "ROMA"
                                        << "RM" << 1;
    QTest::newRow("eliminazione della prima")
        << "aggiungi ROMA RM H501; aggiungi MILANO MI F205; elimina 1"
        << "MILANO"
        << "MI" << 1;
    QTest::newRow("eliminazione dell'unica") << "aggiungi ROMA RM H501; elimina 1"
                                             << "ROMA"
                                             << "RM" << 0;
    QTest::newRow("eliminazione, resta il doppione")
        << "aggiungi ROMA RM H501; aggiungi BARI BA A662; aggiungi ROMA RM X999; elimina 1"
        << "ROMA"
        << "RM" << 2;
    QTest::newRow("eliminazione in mezzo")
        << "aggiungi A AA A1; aggiungi B BB B1; aggiungi C CC C1; "
           "elimina 2; aggiungi B BB B2"
        << "B"
        << "BB" << 3;
    QTest::newRow("aggiornamento dell'archivio")
        << "aggiungi ROMA RM H501; aggiungi ROMA RM X999; aggiungi BARI BA A662; aggiorna; "
           "modifica 1 BARI BA A663"
        << "BARI"
        << "BA" << 1;
    QTest::newRow("molte righe, l'indice cresce")
        << "molti 100 C XX; aggiungi C7 XX D1; molti 300 C YY; modifica 8 C7 YY D2"
        << "C7"
        << "XX" << 101;
    QTest::newRow("molte righe, tolte una per una dall'inizio")
        << "molti 40 C XX; molti 40 C XX; elimina 1; elimina 1; elimina 1; modifica 1 Z ZZ Z1; "
           "elimina 36"
        << "C3"
        << "XX" << 40;
    QTest::newRow("molte modifiche che si scambiano i nomi")
        << "molti 50 C XX; modifica 1 C2 XX A; modifica 2 C0 XX B; modifica 3 C1 XX C; "
           "modifica 1 C1 XX D; elimina 2"
        << "C1"
        << "XX" << 1;
    QTest::newRow("molti nomi che spariscono, uno alla volta")
        << "molti 300 C XX; rinomina 1 200 D XX; rinomina 150 300 C XX"
        << "C299"
        << "XX" << 299;
    QTest::newRow("la tabella riempita fino in fondo")
        << "molti 9000 C XX; modifica 9000 C0 XX A; elimina 1"
        << "C0"
        << "XX" << 8999;
}

void TestTabComuni::indice()
{
    QFETCH(QString, passi);
    QFETCH(QString, comune);
    QFETCH(QString, sigla);
    QFETCH(int, atteso);

    TabComuni tab;
    QList<std::pair<QString, QString>> nominati;
    for (const QString& passo : passi.split(u';')) {
        const QStringList parole = passo.split(u' ', Qt::SkipEmptyParts);
        QVERIFY(!parole.isEmpty());
        const QString& azione = parole[0];
        if (azione == u"aggiungi") {
            tab.aggiungi(RecComune::daByte(
                recordDi(parole[1].toLatin1(), parole[2].toLatin1(), parole[3].toLatin1())));
            nominati.append({parole[1], parole[2]});
        } else if (azione == u"modifica") {
            const int riga = parole[1].toInt();
            nominati.append({tab.cella(riga, Campo::comune).toString().trimmed(),
                             tab.cella(riga, Campo::sigla).toString()});
            tab.riempiRiga(riga,
                           RecComune::daByte(recordDi(parole[2].toLatin1(), parole[3].toLatin1(),
                                                      parole[4].toLatin1())));
            nominati.append({parole[2], parole[3]});
        } else if (azione == u"elimina") {
            const int riga = parole[1].toInt();
            nominati.append({tab.cella(riga, Campo::comune).toString().trimmed(),
                             tab.cella(riga, Campo::sigla).toString()});
            // Togliere la riga dà la stessa tabella che ricaricarla dai byte senza quel record.
            TabComuni ricaricata;
            ricaricata.caricaDaByte(byteDellaTabella(tab, riga),
                                    static_cast<qint16>(tab.numComuni() - 1));
            tab.togli(riga);
            QCOMPARE(tab, ricaricata);
        } else if (azione == u"aggiorna") {
            TabComuni nuova;
            // Righe vuote, riempite una per una.
            nuova.caricaDaByte(QByteArray(qsizetype(tab.numComuni()) * RecComune::lunghezza, ' '),
                               tab.numComuni());
            for (int i = 1; i <= tab.numComuni(); ++i)
                nuova.riempiRiga(i, tab.riga(i));
            QCOMPARE(nuova, tab);
            tab = nuova;
        } else if (azione == u"molti") {
            for (int i = 0; i < parole[1].toInt(); ++i)
                tab.aggiungi(RecComune::daByte(recordDi(
                    parole[2].toLatin1() + QByteArray::number(i), parole[3].toLatin1(), "L000")));
            nominati.append({parole[2] + u'0', parole[3]});
            nominati.append({parole[2] + parole[1], parole[3]}); // il primo che non c'è
        } else if (azione == u"rinomina") {
            for (int riga = parole[1].toInt(); riga <= parole[2].toInt(); ++riga) {
                nominati.append({tab.cella(riga, Campo::comune).toString().trimmed(),
                                 tab.cella(riga, Campo::sigla).toString()});
                const QByteArray nome = parole[3].toLatin1() + QByteArray::number(riga);
                tab.riempiRiga(riga, RecComune::daByte(recordDi(nome, parole[4].toLatin1(), "L1")));
                nominati.append({QString::fromLatin1(nome), parole[4]});
            }
        } else {
            QFAIL(qPrintable(QStringLiteral("passo sconosciuto: ") + passo));
        }

        for (const auto& [nome, sigla] : nominati) {
            const QString pieno = largo(nome, Campo::comune);
            QVERIFY2(tab.primaRiga(pieno, sigla) == primaCercandoTutte(tab, pieno, sigla),
                     qPrintable(passo + QStringLiteral(" / ") + nome + u' ' + sigla));
        }
    }
    QCOMPARE(tab.primaRiga(largo(comune, Campo::comune), sigla), atteso);
}

void TestTabComuni::indiceChiedeLaTuttaLarghezza()
{
    TabComuni tab;
    tab.aggiungi(RecComune::daByte(fixture::roma()));
    QCOMPARE(tab.primaRiga(largo(QStringLiteral("ROMA"), Campo::comune), u"RM"), 1);
    QCOMPARE(tab.primaRiga(u"ROMA", u"RM"), 0);
    QCOMPARE(tab.primaRiga(largo(QStringLiteral("ROMA"), Campo::comune), u"RM "), 0);
    QCOMPARE(tab.primaRiga({}, {}), 0);
}

// Più thread che cercano insieme in una tabella appena fatta o appena copiata (il calcolo di un
// elenco fa così) trovano tutti le righe giuste: l'indice si rifà una volta sola.
void TestTabComuni::indiceDaPiuThreadInsieme()
{
    TabComuni tab;
    QStringList nomi;
    for (int i = 1; i <= 2000; ++i) {
        nomi << QStringLiteral("COMUNE %1").arg(i);
        tab.aggiungi(RecComune::daTesti({"", nomi.last(), "XX", "", "", "", "", "A001", ""}));
    }
    for (int giro = 0; giro < 20; ++giro) {
        const TabComuni copia = tab;
        std::vector<int> sbagliate(8, 0);
        std::vector<std::thread> thread;
        for (size_t t = 0; t < sbagliate.size(); ++t)
            thread.emplace_back([&, t] {
                for (int i = 1; i <= nomi.size(); ++i)
                    if (copia.primaRiga(largo(nomi[i - 1], Campo::comune), u"XX") != i)
                        ++sbagliate[t];
            });
        for (std::thread& th : thread)
            th.join();
        for (const int n : sbagliate)
            QCOMPARE(n, 0);
        tab.togli(tab.numComuni());
        nomi.removeLast();
    }
}

// Tutte le righe di un comune e di una sigla, anche quando un cambiamento ne aggiunge o ne toglie
// una uguale.
void TestTabComuni::righeDelloStessoNome()
{
    TabComuni tab;
    for (const char* nome : {"ROMA", "SOVIZZO", "ASTI", "SOVIZZO"})
        tab.aggiungi(RecComune::daTesti({"", nome, "XX", "", "", "", "", "A001", ""}));
    const QString roma = largo(QStringLiteral("ROMA"), Campo::comune);
    const QString sovizzo = largo(QStringLiteral("SOVIZZO"), Campo::comune);
    QCOMPARE(tab.righe(roma, u"XX"), QList<int>{1});
    QCOMPARE(tab.righe(sovizzo, u"XX"), (QList<int>{2, 4}));
    QCOMPARE(tab.righe(sovizzo, u"YY"), QList<int>{});
    tab.aggiungi(RecComune::daTesti({"", "ROMA", "XX", "", "", "", "", "A002", ""}));
    QCOMPARE(tab.righe(roma, u"XX"), (QList<int>{1, 5}));
    tab.togli(2);
    QCOMPARE(tab.righe(sovizzo, u"XX"), QList<int>{3});
}

// Le celle e la ricerca dopo ogni passo, con e senza byte da 0x80 a 0x9F, da soli o in mezzo,
// caricati o portati da una modifica. Ogni passo: "+NOME" aggiunge in fondo, "-n" toglie la riga
// n, "=n NOME" dà alla riga n un altro nome; i nomi sono byte di Windows-1252.
void TestTabComuni::celle_data()
{
    QTest::addColumn<QList<QByteArray>>("caricati");
    QTest::addColumn<QList<QByteArray>>("passi");
    QTest::newRow("solo Latin-1") << QList<QByteArray>{"ROMA", "FORL\xCC"}
                                  << QList<QByteArray>{"+ASTI", "=1 TIVOLI", "-2"};
    QTest::newRow("caricati con l'euro")
        << QList<QByteArray>{"ROMA", "\x80URO", "FORL\xCC"}
        << QList<QByteArray>{"+ASTI", "=1 S\x8AIBENIK", "-2", "+BARI"};
    QTest::newRow("l'euro aggiunto dopo")
        << QList<QByteArray>{"ROMA", "FORL\xCC"} << QList<QByteArray>{"+\x80URO", "+TIVOLI", "-1"};
    QTest::newRow("l'apostrofo curvo da una modifica")
        << QList<QByteArray>{"ROMA", "FORL\xCC", "ASTI"}
        << QList<QByteArray>{"=2 SANT\x92"
                             "ANNA",
                             "+BARI", "=2 SANT'ANNA"};
    QTest::newRow("tolta la sola riga con l'euro")
        << QList<QByteArray>{"\x80URO", "ROMA"} << QList<QByteArray>{"-1", "+BARI", "=1 ROM?"};
    QTest::newRow("da una tabella vuota")
        << QList<QByteArray>{} << QList<QByteArray>{"+\x9FZ", "+ROMA", "-1", "-1"};
}

void TestTabComuni::celle()
{
    QFETCH(QList<QByteArray>, caricati);
    QFETCH(QList<QByteArray>, passi);

    QList<QByteArray> attesi; // i record che la tabella deve avere
    for (const QByteArray& nome : caricati)
        attesi << recordDi(nome, "XX", "L1");
    TabComuni tab;
    tab.caricaDaByte(attesi.join(), static_cast<qint16>(attesi.size()));
    for (const QByteArray& passo : QList<QByteArray>{"carica"} + passi) {
        if (passo.startsWith('+')) {
            attesi << recordDi(passo.sliced(1), "XX", "L1");
            tab.aggiungi(RecComune::daByte(attesi.back()));
        } else if (passo.startsWith('-')) {
            const int riga = passo.sliced(1).toInt();
            attesi.removeAt(riga - 1);
            tab.togli(riga);
        } else if (passo.startsWith('=')) {
            const qsizetype spazio = passo.indexOf(' ');
            const int riga = passo.sliced(1, spazio - 1).toInt();
            attesi[riga - 1] = recordDi(passo.sliced(spazio + 1), "XX", "L1");
            tab.riempiRiga(riga, RecComune::daByte(attesi[riga - 1]));
        }

        QCOMPARE(tab.numComuni(), attesi.size());
        for (int i = 1; i <= tab.numComuni(); ++i) {
            const QByteArray& record = attesi[i - 1];
            QCOMPARE(tab.riga(i).inByte(), record);
            for (int c = 0; c < RecComune::numCampi; ++c) {
                const auto campo = static_cast<Campo>(c);
                // La tabella scritta a mano dice che cosa valgono i byte.
                const QString atteso = windows1252::testo(
                    record.sliced(RecComune::posizione(campo), RecComune::larghezza(campo)));
                QVERIFY2(tab.cella(i, campo) == atteso,
                         qPrintable(passo + " riga " + QByteArray::number(i)));
                QCOMPARE(tab.valore(i, campo), atteso.trimmed());
            }
            // Il codice ISTAT è uguale per tutti: i primi 38 byte sono quelli di nome e sigla.
            int prima = 1;
            while (attesi[prima - 1].first(38) != record.first(38))
                ++prima;
            QCOMPARE(tab.primaRiga(windows1252::testo(record.sliced(6, 30)), u"XX"), prima);
        }
    }
    // Un nome che Windows-1252 non sa scrivere non è quello che il file tiene con un "?".
    tab.aggiungi(RecComune::daByte(recordDi("ROM?", "XX", "L1")));
    QCOMPARE(tab.primaRiga(largo(QStringLiteral("ROM\u0100"), Campo::comune), u"XX"), 0);
    QVERIFY(tab.primaRiga(largo(QStringLiteral("ROM?"), Campo::comune), u"XX") > 0);
}

// Le sigle diverse, in ordine di testo: dai byte caricati (anche quelli da 0x80 a 0x9F) e dopo
// ogni modifica della tabella.
void TestTabComuni::sigle()
{
    const QByteArray byte = recordDi("ROMA", "RM", "H501") + recordDi("ASTI", "AT", "A479") +
                            recordDi("EURO", "\x80X", "Z999") + recordDi("TIVOLI", "RM", "L182") +
                            recordDi("FORL\xCC", "F\xCC", "D704") + recordDi("ALBA", "CN", "A124") +
                            recordDi("CALLIANO", "AT", "B418");
    TabComuni tab;
    tab.caricaDaByte(byte, 6);
    QCOMPARE(tab.sigle(), (QStringList{"AT", "CN", "F\u00CC", "RM", "\u20ACX"}));

    tab.aggiungi(RecComune::daByte(byte.sliced(6 * 87)));
    tab.aggiungi(RecComune::daByte(recordDi("BARI", "BA", "A662")));
    QCOMPARE(tab.sigle(), (QStringList{"AT", "BA", "CN", "F\u00CC", "RM", "\u20ACX"}));
    tab.riempiRiga(6, RecComune::daByte(recordDi("ALBA", "AL", "A124")));
    QCOMPARE(tab.sigle(), (QStringList{"AL", "AT", "BA", "F\u00CC", "RM", "\u20ACX"}));
    tab.togli(3);
    tab.togli(1);
    QCOMPARE(tab.sigle(), (QStringList{"AL", "AT", "BA", "F\u00CC", "RM"}));
    tab.togli(2);
    QCOMPARE(tab.sigle(), (QStringList{"AL", "AT", "BA", "F\u00CC"}));

    tab.caricaDaByte({}, 0);
    QCOMPARE(tab.sigle(), QStringList{});
}

// Chi segue la tabella sente ogni cambiamento prima, con la tabella com'era, e dopo, con la tabella
// com'è: ogni voce del registro è il segnale con il numero delle righe e il nome della riga detta
// (o del record in arrivo).
void TestTabComuni::segnaliPrimaEDopo_data()
{
    QTest::addColumn<QString>("azione");
    QTest::addColumn<QStringList>("registro");
    QTest::newRow("aggiunta") << "aggiungi"
                              << QStringList{"primaDiAggiungere 3 MILANO", "rigaAggiunta 4 MILANO"};
    QTest::newRow("riscrittura") << "riscrivi"
                                 << QStringList{"primaDiRiscrivere 3 ASTI>MILANO",
                                                "rigaRiscritta 3 MILANO"};
    QTest::newRow("tolta in mezzo")
        << "togli" << QStringList{"primaDiTogliere 3 TORINO", "rigaTolta 2 ASTI"};
    QTest::newRow("ricarica") << "carica" << QStringList{"primaDellaRicarica 3", "ricaricata 1"};
    QTest::newRow("righe vuote") << "vuote" << QStringList{"primaDellaRicarica 3", "ricaricata 2"};
}

void TestTabComuni::segnaliPrimaEDopo()
{
    QFETCH(QString, azione);
    QFETCH(QStringList, registro);
    TabComuni tab;
    for (const QByteArray& nome : {QByteArray("ROMA"), QByteArray("TORINO"), QByteArray("ASTI")})
        tab.aggiungi(RecComune::daByte(recordDi(nome, "XX", "A001")));
    const QByteArray milano = recordDi("MILANO", "XX", "A002");

    QStringList sentiti;
    const auto nome = [&](int riga) {
        return riga >= 1 && riga <= tab.numComuni() ? tab.valore(riga, Campo::comune)
                                                    : QStringLiteral("-");
    };
    const auto voce = [&](const char* segnale, const QString& resto = {}) {
        sentiti << QString::fromLatin1(segnale) + u' ' + QString::number(tab.numComuni()) +
                       (resto.isEmpty() ? QString() : u' ' + resto);
    };
    const auto inArrivo = [](QByteArrayView record) {
        return QString::fromLatin1(senzaSpazi(record.sliced(RecComune::posizione(Campo::comune),
                                                            RecComune::larghezza(Campo::comune))));
    };
    const SegnaliTabella* segnali = &tab.segnali();
    QObject::connect(segnali, &SegnaliTabella::primaDellaRicarica,
                     [&] { voce("primaDellaRicarica"); });
    QObject::connect(segnali, &SegnaliTabella::ricaricata, [&] { voce("ricaricata"); });
    QObject::connect(segnali, &SegnaliTabella::primaDiAggiungere,
                     [&](QByteArrayView record) { voce("primaDiAggiungere", inArrivo(record)); });
    QObject::connect(segnali, &SegnaliTabella::rigaAggiunta,
                     [&](int riga) { voce("rigaAggiunta", nome(riga)); });
    QObject::connect(segnali, &SegnaliTabella::primaDiRiscrivere,
                     [&](int riga, QByteArrayView record) {
                         voce("primaDiRiscrivere", nome(riga) + u'>' + inArrivo(record));
                     });
    QObject::connect(segnali, &SegnaliTabella::rigaRiscritta,
                     [&](int riga) { voce("rigaRiscritta", nome(riga)); });
    QObject::connect(segnali, &SegnaliTabella::primaDiTogliere,
                     [&](int riga) { voce("primaDiTogliere", nome(riga)); });
    // Dopo, al posto della riga tolta c'è quella che la seguiva.
    QObject::connect(segnali, &SegnaliTabella::rigaTolta,
                     [&](int riga) { voce("rigaTolta", nome(riga)); });

    if (azione == u"aggiungi")
        tab.aggiungi(RecComune::daByte(milano));
    else if (azione == u"riscrivi")
        tab.riempiRiga(3, RecComune::daByte(milano));
    else if (azione == u"togli")
        tab.togli(2);
    else if (azione == u"carica")
        tab.caricaDaByte(fixture::roma(), 1);
    else
        tab.caricaDaByte(QByteArray(2 * RecComune::lunghezza, ' '), 2);
    QCOMPARE(sentiti, registro);
}

// Una copia non porta con sé chi segue l'originale, e un'assegnazione cambia le righe senza dirlo:
// chi segue una tabella la vede cambiare solo dai suoi metodi.
void TestTabComuni::copiaEAssegnazioneSenzaSegnali()
{
    TabComuni tab;
    tab.aggiungi(RecComune::daByte(fixture::roma()));
    int sentiti = 0;
    const SegnaliTabella* segnali = &tab.segnali();
    QObject::connect(segnali, &SegnaliTabella::primaDellaRicarica, [&] { ++sentiti; });
    QObject::connect(segnali, &SegnaliTabella::ricaricata, [&] { ++sentiti; });
    QObject::connect(segnali, &SegnaliTabella::rigaAggiunta, [&] { ++sentiti; });

    TabComuni copia = tab;
    QVERIFY(&copia.segnali() != segnali);
    copia.aggiungi(RecComune::daByte(fixture::callianoAt()));
    copia.caricaDaByte(fixture::callianoTn(), 1);
    QCOMPARE(sentiti, 0);

    tab = copia;
    QCOMPARE(sentiti, 0);
    QCOMPARE(tab.riga(1).inByte(), fixture::callianoTn());
    QCOMPARE(&tab.segnali(), segnali);
    tab.aggiungi(RecComune::daByte(fixture::roma()));
    QCOMPARE(sentiti, 1);
    QCOMPARE(copia.numComuni(), 1);
}

// Una modifica dell'archivio si dice una volta al principio e una alla fine, intorno a tutti i
// cambiamenti che fa, anche quando non ne fa nessuno.
void TestTabComuni::modificaInCorso()
{
    TabComuni tab;
    QStringList sentiti;
    const SegnaliTabella* segnali = &tab.segnali();
    QObject::connect(segnali, &SegnaliTabella::modificaIniziata,
                     [&] { sentiti << QStringLiteral("inizio"); });
    QObject::connect(segnali, &SegnaliTabella::modificaFinita,
                     [&] { sentiti << QStringLiteral("fine"); });
    QObject::connect(segnali, &SegnaliTabella::rigaAggiunta,
                     [&](int riga) { sentiti << QString::number(riga); });
    {
        const ModificaInCorso modifica(tab);
        tab.aggiungi(RecComune::daByte(fixture::roma()));
        tab.aggiungi(RecComune::daByte(fixture::callianoAt()));
    }
    {
        const ModificaInCorso vuota(tab);
    }
    QCOMPARE(sentiti, (QStringList{"inizio", "1", "2", "fine", "inizio", "fine"}));
}

QTEST_APPLESS_MAIN(TestTabComuni)
#include "tst_tabcomuni.moc"
