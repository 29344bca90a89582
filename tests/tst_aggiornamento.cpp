#include "archivio/aggiornamento.h"
#include "archivio/modifiche.h"
#include "archivio/tabellafornita.h"
#include "fixture.h"
#include "guasti.h"

#include <QCryptographicHash>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <utility>

using namespace Qt::StringLiterals;

// L'aggiornamento di un archivio con la tabella fornita: un archivio fatto della tabella del
// 2020, con un comune aggiunto e uno modificato dall'utente.
class TestAggiornamento : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void archivioDel2020();
    void secondoAggiornamentoVuoto();
    void capienza_data();
    void capienza();
    void guastoAOgniPasso();
    void guastoAOgniPassoDellImportazione();
    void rilettoDiverso_data();
    void rilettoDiverso();
    void guastoConcludendoLImportazione_data();
    void guastoConcludendoLImportazione();
    void segnareICessati();
    void guastoSegnando();

private:
    Archivio carica() const;
    // L'operazione non è fatta: tabella, lista e impost sono quelli di init().
    void comePrima(const QString& passo, const Archivio& archivio, const TabComuni& prima,
                   const EsitoModifica& esito) const;
    // Ripete l'operazione una volta per ciascuno dei passi, ogni volta sui file di init() più
    // quelli di prepara, facendo fallire quel passo; l'operazione non è mai fatta senza avviso e
    // dice il guasto simulato, e controlla riceve il passo, l'archivio dopo, la tabella di prima e
    // l'esito.
    void
    guastoAOgniPassoDi(const QStringList& passi, FabbricaOsservata& fabbrica,
                       const std::function<void()>& prepara,
                       const std::function<EsitoModifica(Archivio&)>& operazione,
                       const std::function<void(const QString&, const Archivio&, const TabComuni&,
                                                const EsitoModifica&)>& controlla);

    QTemporaryDir cartella;
    QByteArray listaVecchia;
    QList<QByteArray> righeFornite; // i record della tabella fornita, byte per byte
    QSet<QString> chiaviVecchie;
};

namespace {

// Le righe di una tabella di testo, divise in campi.
QList<QStringList> righe(const QString& testo)
{
    QList<QStringList> elenco;
    for (const QString& linea : testo.split(u'\n', Qt::SkipEmptyParts))
        elenco << linea.split(u'\t');
    return elenco;
}

// Un record di lista dai campi di una riga di tabella; tutti i caratteri delle tabelle stanno
// in Latin-1, che per loro coincide con Windows-1252.
QByteArray recordDaRiga(const QStringList& campi)
{
    QList<QByteArray> byte;
    for (const QString& campo : campi)
        byte << campo.toLatin1();
    return fixture::record(byte);
}

// Codice catastale e nome come li confronta l'aggiornamento: il nome tagliato ai suoi 30
// caratteri, senza spazi ai lati.
QString chiave(const QStringList& campi)
{
    return campi[7] + u'\t' + campi[1].left(30).trimmed();
}

QString testoDi(const QString& percorso)
{
    return QString::fromUtf8(fixture::leggi(percorso));
}

const QStringList aggiuntoDallUtente{u""_s,          u"CASCINA DEL PONTE"_s,
                                     u"MI"_s,        u"MILANO"_s,
                                     u"LOMBARDIA"_s, u"02"_s,
                                     u"20121"_s,     u"F205"_s,
                                     u"12"_s};
// GAMBUGLIANO, cessato nel 2024, con il CAP corretto dall'utente.
const QStringList gambuglianoModificato{u"024044"_s,  u"GAMBUGLIANO"_s, u"VI"_s,
                                        u"VICENZA"_s, u"VENETO"_s,      u""_s,
                                        u"36050"_s,   u"D902"_s,        u"999"_s};
const QStringList romaModificata{u"058091"_s, u"ROMA"_s,  u"RM"_s,   u"ROMA"_s,   u"LAZIO"_s,
                                 u"06"_s,     u"00199"_s, u"H501"_s, u"2800000"_s};

// Due luoghi cessati da aggiungere in fondo, e i loro byte scritti a mano.
QList<RecComune> dueCessati()
{
    return {RecComune::daTesti({"", "UNO (FINO AL 1950)", "XX", "P", "R", "", "", "X001", ""}),
            RecComune::daTesti({"", "DUE (FINO AL 1950)", "XX", "P", "R", "", "", "X002", ""})};
}
QByteArray byteDueCessati()
{
    return fixture::record({"", "UNO (FINO AL 1950)", "XX", "P", "R", "", "", "X001", ""}) +
           fixture::record({"", "DUE (FINO AL 1950)", "XX", "P", "R", "", "", "X002", ""});
}

} // namespace

void TestAggiornamento::initTestCase()
{
    QVERIFY(cartella.isValid());
    const QList<QStringList> del2020 = righe(testoDi(QStringLiteral(DATI_TEST "/comuni-2020.tsv")));
    QCOMPARE(del2020.size(), 8120);
    for (const QStringList& campi : del2020) {
        // ROMA com'è stata corretta dall'utente: stesso nome e codice, altri dati.
        const QStringList& usati = campi[7] == u"H501"   ? romaModificata
                                   : campi[7] == u"D902" ? gambuglianoModificato
                                                         : campi;
        listaVecchia += recordDaRiga(usati);
        chiaviVecchie.insert(chiave(usati));
    }
    listaVecchia += recordDaRiga(aggiuntoDallUtente);
    chiaviVecchie.insert(chiave(aggiuntoDallUtente));

    for (const QStringList& campi : righe(testoDi(QStringLiteral(DATI_SORGENTE "/comuni.tsv"))))
        righeFornite << recordDaRiga(campi);
}

void TestAggiornamento::init()
{
    fixture::scrivi(cartella.filePath(u"lista"_s), listaVecchia);
    fixture::scrivi(cartella.filePath(u"impost"_s),
                    fixture::impost(qint16(listaVecchia.size() / 87)));
}

Archivio TestAggiornamento::carica() const
{
    Archivio archivio(cartella.path());
    if (!caricaArchivio(archivio, [](const Esito& esito) {
            qWarning() << esito.descrizione();
            return false;
        }))
        qFatal("archivio non caricato");
    return archivio;
}

void TestAggiornamento::comePrima(const QString& passo, const Archivio& archivio,
                                  const TabComuni& prima, const EsitoModifica& esito) const
{
    QCOMPARE(esito.stato, EsitoModifica::Stato::nonFatta);
    QVERIFY2(archivio.tabComuni == prima, qPrintable(passo));
    QVERIFY2(fixture::leggi(cartella.filePath(u"lista"_s)) == listaVecchia, qPrintable(passo));
    QVERIFY2(fixture::leggi(cartella.filePath(u"impost"_s)) ==
                 fixture::impost(qint16(listaVecchia.size() / 87)),
             qPrintable(passo));
}

void TestAggiornamento::archivioDel2020()
{
    Archivio archivio = carica();
    const int prima = archivio.numComuni();
    QCOMPARE(prima, 8121);

    // Attesi: le righe fornite il cui codice e nome non ci sono già, nell'ordine della tabella.
    QByteArray attesi;
    int quanti = 0;
    QSet<QString> viste = chiaviVecchie;
    const QList<QStringList> fornite = righe(testoDi(QStringLiteral(DATI_SORGENTE "/comuni.tsv")));
    for (qsizetype i = 0; i < fornite.size(); ++i) {
        if (viste.contains(chiave(fornite[i])))
            continue;
        viste.insert(chiave(fornite[i]));
        attesi += righeFornite[i];
        ++quanti;
    }
    // I comuni cessati e quelli nuovi o rinominati, e gli stati cessati.
    QVERIFY2(quanti > 580 + 9 + 7, qPrintable(QString::number(quanti)));

    const Aggiornamento aggiornamento =
        preparaAggiornamento(archivio.tabComuni, tabellaFornita::comuni());
    QCOMPARE(aggiornamento.daAggiungere.size(), quanti);
    QCOMPARE(aggiornamento.postiLiberi, 9000 - prima);
    QVERIFY(aggiornamento.entra());
    QCOMPARE(aggiornamento.esclusi(), 0);

    const EsitoModifica esito = aggiungiInFondo(archivio, aggiornamento.daAggiungere);
    QVERIFY2(esito.stato == EsitoModifica::Stato::fatta, qPrintable(esito.errore.descrizione()));

    // I record di prima, compresi i due dell'utente, restano byte per byte; i nuovi vengono dopo.
    const QByteArray lista = fixture::leggi(cartella.filePath(u"lista"_s));
    QCOMPARE(lista.left(listaVecchia.size()), listaVecchia);
    QCOMPARE(lista.mid(listaVecchia.size()), attesi);
    QCOMPARE(fixture::leggi(cartella.filePath(u"impost"_s)),
             fixture::impost(qint16(prima + quanti)));
    QCOMPARE(archivio.numComuni(), prima + quanti);
    QCOMPARE(carica().tabComuni, archivio.tabComuni);

    // Il vecchio CALLIANO resta accanto al nuovo nome; il SOVIZZO del 2020 accanto ai due di oggi.
    for (const char* atteso :
         {"CALLIANO MONFERRATO", "SOVIZZO (FINO AL 2024)", "ROSSANO (FINO AL 2018)",
          "URSS (FINO AL 1991)", "MISILISCEMI", "LONATO (FINO AL 2007)", "HONG KONG"})
        QVERIFY2(lista.mid(listaVecchia.size()).contains(atteso), atteso);
    QVERIFY(!lista.mid(listaVecchia.size()).contains("CALLIANO                      AT"));
}

void TestAggiornamento::secondoAggiornamentoVuoto()
{
    Archivio archivio = carica();
    QVERIFY(aggiungiInFondo(
        archivio, preparaAggiornamento(archivio.tabComuni, tabellaFornita::comuni()).daAggiungere));
    const Aggiornamento ancora = preparaAggiornamento(carica().tabComuni, tabellaFornita::comuni());
    QVERIFY(ancora.daAggiungere.isEmpty());
    QVERIFY(ancora.entra());
}

void TestAggiornamento::capienza_data()
{
    QTest::addColumn<int>("oltre"); // quanti luoghi in più di quelli che entrano

    QTest::newRow("posto esatto") << 0;
    QTest::newRow("uno di troppo") << 1;
    QTest::newRow("molti di troppo") << 200;
}

void TestAggiornamento::capienza()
{
    QFETCH(int, oltre);

    const int mancanti =
        int(preparaAggiornamento(carica().tabComuni, tabellaFornita::comuni()).daAggiungere.size());
    // Record dell'utente che riempiono l'archivio fino a lasciare posto per mancanti - oltre.
    const int riempitivi = 9000 - mancanti + oltre - int(listaVecchia.size() / 87);
    QByteArray lista = listaVecchia;
    for (int i = 0; i < riempitivi; ++i)
        lista += fixture::record(
            {"", "PROVA " + QByteArray::number(i), "XX", "PROVA", "PROVA", "", "", "X000", ""});
    const QByteArray impost = fixture::impost(qint16(lista.size() / 87));
    fixture::scrivi(cartella.filePath(u"lista"_s), lista);
    fixture::scrivi(cartella.filePath(u"impost"_s), impost);

    Archivio archivio = carica();
    const Aggiornamento aggiornamento =
        preparaAggiornamento(archivio.tabComuni, tabellaFornita::comuni());
    QCOMPARE(aggiornamento.daAggiungere.size(), mancanti);
    QCOMPARE(aggiornamento.postiLiberi, mancanti - oltre);
    QCOMPARE(aggiornamento.entra(), oltre == 0);
    QCOMPARE(aggiornamento.esclusi(), oltre);

    const TabComuni prima = archivio.tabComuni;
    const EsitoModifica esito = aggiungiInFondo(archivio, aggiornamento.daAggiungere);
    QCOMPARE(esito.stato,
             oltre == 0 ? EsitoModifica::Stato::fatta : EsitoModifica::Stato::nonFatta);
    if (oltre == 0) {
        QCOMPARE(archivio.numComuni(), 9000);
        QCOMPARE(fixture::leggi(cartella.filePath(u"impost"_s)), fixture::impost(9000));
        return;
    }
    // Oltre la capienza non si scrive niente.
    QCOMPARE(esito.errore.file, QDir::toNativeSeparators(cartella.filePath(u"lista"_s)));
    QVERIFY2(esito.errore.motivo.contains(u"9000"), qPrintable(esito.errore.descrizione()));
    QCOMPARE(archivio.tabComuni, prima);
    QCOMPARE(fixture::leggi(cartella.filePath(u"lista"_s)), lista);
    QCOMPARE(fixture::leggi(cartella.filePath(u"impost"_s)), impost);
}

void TestAggiornamento::guastoAOgniPassoDi(
    const QStringList& passi, FabbricaOsservata& fabbrica, const std::function<void()>& prepara,
    const std::function<EsitoModifica(Archivio&)>& operazione,
    const std::function<void(const QString&, const Archivio&, const TabComuni&,
                             const EsitoModifica&)>& controlla)
{
    for (qsizetype guasto = 0; guasto < passi.size(); ++guasto) {
        const QString& passo = passi[guasto];
        init();
        if (prepara)
            prepara();
        Archivio archivio = carica();
        const TabComuni prima = archivio.tabComuni;
        qsizetype contati = 0;
        fabbrica.osservatore = [&](const QString&) { return contati++ != guasto; };
        archivio.fabbrica = &fabbrica;

        const EsitoModifica esito = operazione(archivio);
        QVERIFY2(contati > guasto, qPrintable(passo));
        QVERIFY2(esito.stato != EsitoModifica::Stato::fatta, qPrintable(passo));
        QCOMPARE(esito.errore.motivo, u"guasto simulato"_s);
        controlla(passo, archivio, prima, esito);
        if (QTest::currentTestFailed())
            return;
    }
}

// Ogni passo sui file, uno alla volta, fallisce: o l'aggiornamento non è fatto e tabella e file
// sono byte per byte quelli di prima, o è fatto con un avviso e l'archivio è quello nuovo.
void TestAggiornamento::guastoAOgniPasso()
{
    const QList<RecComune> due = dueCessati();
    const QByteArray nuovi = byteDueCessati();
    const QByteArray impostNuovo = fixture::impost(qint16(listaVecchia.size() / 87 + 2));

    FabbricaOsservata fabbrica;
    QStringList passi;
    fabbrica.annotaIn(passi);
    {
        Archivio archivio = carica();
        archivio.fabbrica = &fabbrica;
        QCOMPARE(aggiungiInFondo(archivio, due).stato, EsitoModifica::Stato::fatta);
    }
    const QStringList tuttiIPassi = passi;
    QVERIFY2(tuttiIPassi.contains(u"scrivi impost"_s) &&
                 tuttiIPassi.contains(u"sincronizza lista"_s),
             qPrintable(tuttiIPassi.join(u", ")));
    QCOMPARE(fixture::leggi(cartella.filePath(u"lista"_s)), listaVecchia + nuovi);

    guastoAOgniPassoDi(
        tuttiIPassi, fabbrica, {},
        [&](Archivio& archivio) { return aggiungiInFondo(archivio, due); },
        [&](const QString& passo, const Archivio& archivio, const TabComuni& prima,
            const EsitoModifica& esito) {
            QCOMPARE(esito.errore.file,
                     QDir::toNativeSeparators(cartella.filePath(passo.section(u' ', 1))));
            if (esito.stato == EsitoModifica::Stato::fattaConAvviso) {
                QVERIFY2(passo.startsWith(u"chiudi"), qPrintable(passo));
                QCOMPARE(archivio.numComuni(), prima.numComuni() + 2);
                QCOMPARE(fixture::leggi(cartella.filePath(u"lista"_s)), listaVecchia + nuovi);
                QCOMPARE(fixture::leggi(cartella.filePath(u"impost"_s)), impostNuovo);
                return;
            }
            comePrima(passo, archivio, prima, esito);
        });
}

// L'importazione dell'archivio dell'ANPR, che segna un record, ne aggiunge due e scrive validita:
// ogni passo sui file, uno alla volta, fallisce; o non è fatta e tabella, lista, impost e validita
// sono quelli di prima (e non resta né canc né validita.nuovo), o è fatta con un avviso e lista e
// impost sono quelli nuovi.
void TestAggiornamento::guastoAOgniPassoDellImportazione()
{
    const QList<RecComune> due = dueCessati();
    const RecComune segnato =
        RecComune::daTesti({"", "TRE (FINO AL 1950)", "XX", "P", "R", "", "", "X003", ""});
    const QByteArray byteSegnato =
        fixture::record({"", "TRE (FINO AL 1950)", "XX", "P", "R", "", "", "X003", ""});
    const QByteArray listaNuova =
        listaVecchia.left(87) + byteSegnato + listaVecchia.mid(2 * 87) + byteDueCessati();
    const QByteArray impostVecchio = fixture::impost(qint16(listaVecchia.size() / 87));
    const QByteArray impostNuovo = fixture::impost(qint16(listaVecchia.size() / 87 + 2));
    const QByteArray validitaVecchia = "CODICEFISCALE VALIDITA 1\nDATI\t2024-01-22\n";
    const ValiditaImportata validita{
        QDate(2025, 6, 1),
        {{u"X001"_s, {u"UNO"_s, u"XX"_s, {}, {{{QDate(), QDate(1950, 1, 1)}}}}}}};
    const QByteArray validitaNuova =
        "CODICEFISCALE VALIDITA 4\nDATI\t2025-06-01\nARCHIVIO\t" + impostNuovo.toHex() + '\t' +
        QByteArray::number(listaNuova.size()) + '\t' +
        QCryptographicHash::hash(listaNuova, QCryptographicHash::Sha256).toHex() +
        "\nPERIODI\t1\nX001\t\t1950-01-01\tUNO\tXX\t\nNOMI\t0\n";
    const auto importa = [&](Archivio& archivio) {
        return scriviImportazione(archivio, {{2, segnato}}, due, validita);
    };

    FabbricaOsservata fabbrica;
    QStringList passi;
    fabbrica.annotaIn(passi);
    {
        fixture::scrivi(cartella.filePath(u"validita"_s), validitaVecchia);
        Archivio archivio = carica();
        archivio.fabbrica = &fabbrica;
        QCOMPARE(importa(archivio).stato, EsitoModifica::Stato::fatta);
        QCOMPARE(archivio.validitaImportata, std::optional(validita));
    }
    const QStringList tuttiIPassi = passi;
    QVERIFY2(tuttiIPassi.contains(u"sostituisci canc"_s) &&
                 tuttiIPassi.contains(u"sostituisci validita.nuovo"_s),
             qPrintable(tuttiIPassi.join(u", ")));
    QCOMPARE(fixture::leggi(cartella.filePath(u"lista"_s)), listaNuova);
    QCOMPARE(fixture::leggi(cartella.filePath(u"impost"_s)), impostNuovo);
    QCOMPARE(fixture::leggi(cartella.filePath(u"validita"_s)), validitaNuova);

    guastoAOgniPassoDi(
        tuttiIPassi, fabbrica,
        [&] {
            fixture::scrivi(cartella.filePath(u"validita"_s), validitaVecchia);
            QFile::remove(cartella.filePath(u"validita.nuovo"_s));
        },
        [&](Archivio& archivio) { return importa(archivio); },
        [&](const QString& passo, const Archivio& archivio, const TabComuni& prima,
            const EsitoModifica& esito) {
            QVERIFY2(!QFile::exists(cartella.filePath(u"canc"_s)), qPrintable(passo));
            const QByteArray validitaDopo = fixture::leggi(cartella.filePath(u"validita"_s));
            if (esito.stato == EsitoModifica::Stato::fattaConAvviso) {
                QCOMPARE(archivio.numComuni(), prima.numComuni() + 2);
                QCOMPARE(archivio.tabComuni.riga(2), segnato);
                QCOMPARE(fixture::leggi(cartella.filePath(u"lista"_s)), listaNuova);
                QCOMPARE(fixture::leggi(cartella.filePath(u"impost"_s)), impostNuovo);
                // I periodi in uso sono quelli nuovi, anche dopo un riavvio: in validita o, se
                // non ha preso il suo posto, in validita.nuovo, che la prossima modifica ci mette.
                QCOMPARE(archivio.validitaImportata, std::optional(validita));
                const bool alSuoPosto = validitaDopo == validitaNuova;
                QVERIFY2(alSuoPosto || validitaDopo == validitaVecchia, qPrintable(passo));
                QCOMPARE(QFile::exists(cartella.filePath(u"validita.nuovo"_s)), !alSuoPosto);
                Archivio riavviato = carica();
                QCOMPARE(caricaValiditaImportata(riavviato), QString());
                QVERIFY2(riavviato.validitaImportata == std::optional(validita), qPrintable(passo));
                return;
            }
            QCOMPARE(esito.stato, EsitoModifica::Stato::nonFatta);
            QVERIFY2(archivio.tabComuni == prima, qPrintable(passo));
            QVERIFY2(!archivio.validitaImportata, qPrintable(passo));
            QVERIFY2(fixture::leggi(cartella.filePath(u"lista"_s)) == listaVecchia,
                     qPrintable(passo));
            QVERIFY2(fixture::leggi(cartella.filePath(u"impost"_s)) == impostVecchio,
                     qPrintable(passo));
            QVERIFY2(validitaDopo == validitaVecchia, qPrintable(passo));
            QVERIFY2(!QFile::exists(cartella.filePath(u"validita.nuovo"_s)), qPrintable(passo));
        });
    QFile::remove(cartella.filePath(u"validita"_s));
    QFile::remove(cartella.filePath(u"validita.nuovo"_s));
}

void TestAggiornamento::rilettoDiverso_data()
{
    QTest::addColumn<QString>("alterata"); // la scrittura che arriva al file rovinata
    QTest::addColumn<QString>("nome");     // del luogo nei periodi
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("motivo");

    const QString byteDiversi = u"non contiene i byte che vi sono stati scritti"_s;
    QTest::newRow("validita.nuovo rovinato sul disco")
        << u"scrivi validita.nuovo"_s << u"UNO"_s << u"validita.nuovo"_s << byteDiversi;
    QTest::newRow("canc rovinato sul disco")
        << u"scrivi canc"_s << u"UNO"_s << u"canc"_s << byteDiversi;
    QTest::newRow("una tabulazione nel nome")
        << QString() << u"UNO\tDUE"_s << u"validita.nuovo"_s
        << u"riletto, il file non si legge (riga 5: 7 campi invece di 6)"_s;
    QTest::newRow("un a capo nel nome")
        << QString() << u"UNO\nDUE"_s << u"validita.nuovo"_s
        << u"riletto, il file non si legge (riga 5: 4 campi invece di 6)"_s;
}

// Prima di prendere il posto di validita o di lista, il file nuovo si rilegge: se non dà gli
// stessi byte, o i periodi che vi sono stati scritti, l'importazione non è fatta e tutti i file
// restano quelli di prima, senza né canc né validita.nuovo.
void TestAggiornamento::rilettoDiverso()
{
    QFETCH(QString, alterata);
    QFETCH(QString, nome);
    QFETCH(QString, file);
    const QByteArray validitaVecchia = "CODICEFISCALE VALIDITA 1\nDATI\t2024-01-22\n";
    fixture::scrivi(cartella.filePath(u"validita"_s), validitaVecchia);
    FabbricaOsservata fabbrica;
    fabbrica.scritturaAlterata = alterata;
    Archivio archivio = carica();
    archivio.fabbrica = &fabbrica;
    const TabComuni prima = archivio.tabComuni;
    const ValiditaImportata validita{
        QDate(2025, 6, 1), {{u"X001"_s, {nome, u"XX"_s, {}, {{{QDate(), QDate(1950, 1, 1)}}}}}}};

    const EsitoModifica esito = scriviImportazione(archivio, {}, dueCessati(), validita);
    QCOMPARE(esito.stato, EsitoModifica::Stato::nonFatta);
    QCOMPARE(esito.errore.file, QDir::toNativeSeparators(cartella.filePath(file)));
    QTEST(esito.errore.motivo, "motivo");
    QVERIFY(archivio.tabComuni == prima);
    QVERIFY(!archivio.validitaImportata);
    QCOMPARE(fixture::leggi(cartella.filePath(u"lista"_s)), listaVecchia);
    QCOMPARE(fixture::leggi(cartella.filePath(u"impost"_s)),
             fixture::impost(qint16(listaVecchia.size() / 87)));
    QCOMPARE(fixture::leggi(cartella.filePath(u"validita"_s)), validitaVecchia);
    QVERIFY(!QFile::exists(cartella.filePath(u"validita.nuovo"_s)));
    QVERIFY(!QFile::exists(cartella.filePath(u"canc"_s)));
    QFile::remove(cartella.filePath(u"validita"_s));
}

void TestAggiornamento::guastoConcludendoLImportazione_data()
{
    QTest::addColumn<bool>("dellArchivio");
    QTest::newRow("validita.nuovo dell'archivio") << true;
    QTest::newRow("validita.nuovo di un altro archivio") << false;
}

// Un'importazione interrotta ha lasciato validita.nuovo: se appartiene all'archivio (lista era già
// sostituita) sono suoi i periodi in vigore, altrimenti quelli di validita. La modifica seguente lo
// mette al suo posto o lo toglie prima di scrivere; ogni passo, uno alla volta, fallisce: la
// modifica è fatta, con un avviso, o non è fatta, e in ogni caso un riavvio trova gli stessi
// periodi di prima della modifica.
void TestAggiornamento::guastoConcludendoLImportazione()
{
    QFETCH(bool, dellArchivio);
    const QList<RecComune> due = dueCessati();
    const QByteArray nuovi = byteDueCessati();
    const QByteArray validitaVecchia = "CODICEFISCALE VALIDITA 1\nDATI\t2024-01-22\n";
    const QByteArray listaImportata = dellArchivio ? listaVecchia : listaVecchia + nuovi;
    const QByteArray validitaNuova =
        "CODICEFISCALE VALIDITA 2\nDATI\t2025-06-01\nARCHIVIO\t" +
        fixture::impost(qint16(listaImportata.size() / 87)).toHex() + '\t' +
        QByteArray::number(listaImportata.size()) + '\t' +
        QCryptographicHash::hash(listaImportata, QCryptographicHash::Sha256).toHex() +
        "\nX001\t\t1950-01-01\tUNO\tXX\t\n";
    const QDate giornoInVigore = dellArchivio ? QDate(2025, 6, 1) : QDate(2024, 1, 22);
    const auto prepara = [&] {
        fixture::scrivi(cartella.filePath(u"validita"_s), validitaVecchia);
        fixture::scrivi(cartella.filePath(u"validita.nuovo"_s), validitaNuova);
    };
    // Il giorno dei periodi che un riavvio trova in vigore.
    const auto giornoDopoIlRiavvio = [&] {
        Archivio riavviato = carica();
        const QString nota = caricaValiditaImportata(riavviato);
        return nota.isEmpty() && riavviato.validitaImportata
                   ? riavviato.validitaImportata->giornoDati
                   : QDate();
    };

    FabbricaOsservata fabbrica;
    QStringList passi;
    fabbrica.annotaIn(passi);
    prepara();
    QCOMPARE(giornoDopoIlRiavvio(), giornoInVigore);
    {
        Archivio archivio = carica();
        QCOMPARE(caricaValiditaImportata(archivio), QString());
        archivio.fabbrica = &fabbrica;
        QCOMPARE(aggiungiInFondo(archivio, due).stato, EsitoModifica::Stato::fatta);
        QCOMPARE(archivio.validitaImportata->giornoDati, giornoInVigore);
    }
    const QStringList tuttiIPassi = passi;
    const QString ultimo =
        dellArchivio ? u"cartella validita.nuovo"_s : u"rimuovi validita.nuovo"_s;
    QVERIFY2(tuttiIPassi.contains(u"leggi validita.nuovo"_s) && tuttiIPassi.contains(ultimo),
             qPrintable(tuttiIPassi.join(u", ")));
    QVERIFY(!QFile::exists(cartella.filePath(u"validita.nuovo"_s)));
    QCOMPARE(fixture::leggi(cartella.filePath(u"validita"_s)),
             dellArchivio ? validitaNuova : validitaVecchia);
    QCOMPARE(giornoDopoIlRiavvio(), giornoInVigore);

    guastoAOgniPassoDi(
        tuttiIPassi, fabbrica, prepara,
        [&](Archivio& archivio) {
            // I periodi dell'avvio, letti senza guasti.
            const FabbricaFile* guasta = std::exchange(archivio.fabbrica, &FabbricaFile::normale());
            const QString nota = caricaValiditaImportata(archivio);
            archivio.fabbrica = guasta;
            return nota.isEmpty() ? aggiungiInFondo(archivio, due)
                                  : EsitoModifica::nonFatta(Esito::fallito({}, {}, nota));
        },
        [&](const QString& passo, const Archivio& archivio, const TabComuni& prima,
            const EsitoModifica& esito) {
            QVERIFY2(giornoDopoIlRiavvio() == giornoInVigore, qPrintable(passo));
            QVERIFY2(archivio.validitaImportata &&
                         archivio.validitaImportata->giornoDati == giornoInVigore,
                     qPrintable(passo));
            if (esito.stato == EsitoModifica::Stato::fattaConAvviso) {
                QVERIFY2(passo.startsWith(u"chiudi"), qPrintable(passo));
                QCOMPARE(fixture::leggi(cartella.filePath(u"lista"_s)), listaVecchia + nuovi);
                QVERIFY2(!QFile::exists(cartella.filePath(u"validita.nuovo"_s)), qPrintable(passo));
                return;
            }
            comePrima(passo, archivio, prima, esito);
        });
    QFile::remove(cartella.filePath(u"validita"_s));
    QFile::remove(cartella.filePath(u"validita.nuovo"_s));
}

// I record del 2020 rimasti come li aveva la tabella fornita, il cui codice oggi ha un altro nome,
// si segnano con il record di oggi; GAMBUGLIANO, cambiato dall'utente, no. Dopo, aggiungere quel
// che manca non dà doppioni, e un secondo aggiornamento non ha niente da fare.
void TestAggiornamento::segnareICessati()
{
    Archivio archivio = carica();
    QHash<QString, QStringList> diOggi;
    for (const QStringList& campi : righe(testoDi(QStringLiteral(DATI_SORGENTE "/comuni.tsv"))))
        diOggi.insert(campi[7], campi);
    QList<std::pair<int, QByteArray>> attesi;
    int posizioneGambugliano = 0;
    const QList<QStringList> del2020 = righe(testoDi(QStringLiteral(DATI_TEST "/comuni-2020.tsv")));
    for (qsizetype i = 0; i < del2020.size(); ++i) {
        const QStringList& campi = del2020[i];
        const auto oggi = diOggi.constFind(campi[7]);
        if (oggi == diOggi.cend() || chiave(*oggi) == chiave(campi))
            continue;
        if (campi[7] == u"D902")
            posizioneGambugliano = int(i) + 1;
        else
            attesi << std::pair{int(i) + 1, recordDaRiga(*oggi)};
    }
    // I comuni cessati o rinominati dopo il 2020, fra i quali CALLIANO (ora MONFERRATO, riga 742
    // della tabella del 2020) e SOVIZZO (riga 3120).
    QVERIFY2(attesi.size() >= 20, qPrintable(QString::number(attesi.size())));
    const auto segnato = [&](int posizione, const char* nome) {
        return std::any_of(attesi.begin(), attesi.end(), [&](const auto& a) {
            return a.first == posizione && a.second.mid(6, 30).startsWith(nome);
        });
    };
    QVERIFY(segnato(742, "CALLIANO MONFERRATO "));
    QVERIFY(segnato(3120, "SOVIZZO (FINO AL 2024)"));
    QVERIFY(posizioneGambugliano > 0);

    const Aggiornamento aggiornamento = preparaAggiornamento(
        archivio.tabComuni, tabellaFornita::comuni(), tabellaFornita::precedenti());
    QList<std::pair<int, QByteArray>> segnati;
    for (const auto& [posizione, record] : aggiornamento.daSegnare)
        segnati << std::pair{posizione, record.inByte()};
    QCOMPARE(segnati, attesi);
    QCOMPARE(aggiornamento.cambiatiDallUtente, QList<int>{posizioneGambugliano});
    QVERIFY(aggiornamento.daAggiungereSegnando.size() < aggiornamento.daAggiungere.size());

    const Aggiornamento fatto = segnando(aggiornamento);
    QVERIFY(sostituisciRecordi(archivio, fatto.daSegnare));
    QVERIFY(aggiungiInFondo(archivio, fatto.daAggiungere));
    const QByteArray lista = fixture::leggi(cartella.filePath(u"lista"_s));
    QCOMPARE(lista.mid((posizioneGambugliano - 1) * 87, 87), recordDaRiga(gambuglianoModificato));
    for (const auto& [posizione, record] : attesi)
        QCOMPARE(lista.mid((posizione - 1) * 87, 87), record);

    const Archivio riletto = carica();
    QCOMPARE(riletto.tabComuni, archivio.tabComuni);
    QSet<QString> chiavi;
    for (int i = 1; i <= riletto.numComuni(); ++i) {
        const RecComune r = riletto.tabComuni.riga(i);
        const QString k = senzaSpazi(r[Campo::codiceCatastale]).toString() + u'\t' +
                          senzaSpazi(r[Campo::comune]).toString();
        QVERIFY2(!chiavi.contains(k), qPrintable(k));
        chiavi.insert(k);
    }
    const Aggiornamento ancora = preparaAggiornamento(riletto.tabComuni, tabellaFornita::comuni(),
                                                      tabellaFornita::precedenti());
    QVERIFY(ancora.daSegnare.isEmpty());
    QVERIFY(ancora.daAggiungere.isEmpty());
}

// Segnare due record lontani: un guasto a ogni passo lascia lista e la tabella come prima, o, se
// arriva a lista già sul disco (chiudendo), il lavoro fatto con un avviso.
void TestAggiornamento::guastoSegnando()
{
    const QList<std::pair<int, RecComune>> segni{
        {1, RecComune::daTesti({"", "UNO (FINO AL 1950)", "XX", "P", "R", "", "", "X001", ""})},
        {3000, RecComune::daTesti({"", "DUE (FINO AL 1950)", "XX", "P", "R", "", "", "X002", ""})}};
    QByteArray segnata = listaVecchia;
    segnata.replace(
        0, 87, fixture::record({"", "UNO (FINO AL 1950)", "XX", "P", "R", "", "", "X001", ""}));
    segnata.replace(
        2999 * 87, 87,
        fixture::record({"", "DUE (FINO AL 1950)", "XX", "P", "R", "", "", "X002", ""}));

    FabbricaOsservata fabbrica;
    QStringList passi;
    fabbrica.annotaIn(passi);
    {
        Archivio archivio = carica();
        archivio.fabbrica = &fabbrica;
        QCOMPARE(sostituisciRecordi(archivio, segni).stato, EsitoModifica::Stato::fatta);
        QCOMPARE(carica().tabComuni, archivio.tabComuni);
    }
    const QStringList tuttiIPassi = passi;
    QVERIFY2(tuttiIPassi.contains(u"sincronizza lista"_s), qPrintable(tuttiIPassi.join(u", ")));
    QCOMPARE(fixture::leggi(cartella.filePath(u"lista"_s)), segnata);

    guastoAOgniPassoDi(
        tuttiIPassi, fabbrica, {},
        [&](Archivio& archivio) { return sostituisciRecordi(archivio, segni); },
        [&](const QString& passo, const Archivio& archivio, const TabComuni& prima,
            const EsitoModifica& esito) {
            if (esito.stato == EsitoModifica::Stato::fattaConAvviso) {
                QVERIFY2(passo.startsWith(u"chiudi"), qPrintable(passo));
                QCOMPARE(fixture::leggi(cartella.filePath(u"lista"_s)), segnata);
                return;
            }
            QCOMPARE(esito.stato, EsitoModifica::Stato::nonFatta);
            QVERIFY2(archivio.tabComuni == prima, qPrintable(passo));
            QVERIFY2(fixture::leggi(cartella.filePath(u"lista"_s)) == listaVecchia,
                     qPrintable(passo));
        });
}

QTEST_GUILESS_MAIN(TestAggiornamento)
#include "tst_aggiornamento.moc"
