#include "archivio/caricamento.h"
#include "archivio/modifiche.h"
#include "archivio/validitaimportata.h"
#include "erroredi.h"
#include "fixture.h"

#include <QCryptographicHash>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

// Il file validita: i byte che si scrivono, la lettura di ritorno (anche della versione 1), un
// file danneggiato, di una versione più nuova o che manca; il validita.nuovo di un'importazione
// interrotta, che vale se è dell'archivio sul disco, e che la modifica seguente mette al suo posto
// o toglie; i periodi riletti quando un'altra copia ha cambiato l'archivio.
class TestValiditaImportata : public QObject
{
    Q_OBJECT

private slots:
    void scritturaELettura();
    void versioniPrecedenti_data();
    void versioniPrecedenti();
    void danneggiato_data();
    void danneggiato();
    void caricamento_data();
    void caricamento();
    void concludiImportazione_data();
    void concludiImportazione();
    void rilettaConLArchivio();
    void unIndicePerIPeriodi();
};

namespace {

// ROSSANO, cessato il 30 marzo 2018; CORIGLIANO-ROSSANO dal giorno dopo; un codice con due
// periodi e il primo giorno che nessuna fonte dà.
const QByteArray periodiSani = "A584\t\t1929-01-15\tBAREGGIO\tMI\t015012\n"
                               "A584\t1955-04-29\t\tBAREGGIO\tMI\t015012\n"
                               "H579\t1861-03-17\t2018-03-30\tROSSANO (FINO AL 2018)\tCS\t078108\n"
                               "M403\t2018-03-31\t\tCORIGLIANO-ROSSANO\tCS\t078157\n";
// Lo SHA-256 di "abc", dall'esempio della norma FIPS 180-2.
const QByteArray sha256abc = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
// I nomi del registro di due dei codici.
const QByteArray nomiSani = "NOMI\t2\n"
                            "H579\t1861-03-17\t2018-03-30\tCS\tROSSANO\t\n"
                            "M403\t2018-03-31\t\tCS\tCORIGLIANO-ROSSANO\t\n";
const QByteArray fileSano = "CODICEFISCALE VALIDITA 4\n"
                            "DATI\t2025-02-01\n"
                            "ARCHIVIO\t02000300\t261\t" +
                            sha256abc + "\nPERIODI\t4\n" + periodiSani + nomiSani;
// Lo stesso come lo scriveva la versione 3, senza i nomi.
const QByteArray fileVersione3 = "CODICEFISCALE VALIDITA 3\n"
                                 "DATI\t2025-02-01\n"
                                 "ARCHIVIO\t02000300\t261\t" +
                                 sha256abc + "\nPERIODI\t4\n" + periodiSani;
// Lo stesso come lo scriveva la versione 2, senza il numero dei periodi.
const QByteArray fileVersione2 = "CODICEFISCALE VALIDITA 2\n"
                                 "DATI\t2025-02-01\n"
                                 "ARCHIVIO\t02000300\t261\t" +
                                 sha256abc + "\n" + periodiSani;
// E come la versione 1, senza nemmeno l'impronta dell'archivio.
const QByteArray fileVersione1 = "CODICEFISCALE VALIDITA 1\nDATI\t2025-02-01\n" + periodiSani;

ValiditaImportata validitaSana(bool conNomi = true)
{
    ValiditaImportata v;
    v.giornoDati = QDate(2025, 2, 1);
    v.luoghi.insert(u"A584"_s, {u"BAREGGIO"_s,
                                u"MI"_s,
                                u"015012"_s,
                                {{{QDate(), QDate(1929, 1, 15)}, {QDate(1955, 4, 29), QDate()}}}});
    v.luoghi.insert(u"H579"_s, {u"ROSSANO (FINO AL 2018)"_s,
                                u"CS"_s,
                                u"078108"_s,
                                {{{QDate(1861, 3, 17), QDate(2018, 3, 30)}}}});
    v.luoghi.insert(
        u"M403"_s,
        {u"CORIGLIANO-ROSSANO"_s, u"CS"_s, u"078157"_s, {{{QDate(2018, 3, 31), QDate()}}}});
    if (conNomi) {
        v.luoghi[u"H579"_s].nomi = {
            {{QDate(1861, 3, 17), QDate(2018, 3, 30)}, u"ROSSANO"_s, {}, u"CS"_s}};
        v.luoghi[u"M403"_s].nomi = {
            {{QDate(2018, 3, 31), {}}, u"CORIGLIANO-ROSSANO"_s, {}, u"CS"_s}};
    }
    return v;
}

// impost che dice 3 record, una lista di 261 byte e "abc" come record in uso.
ImprontaArchivio improntaAbc()
{
    return ImprontaArchivio::di(QByteArray("\x02\x00\x03\x00", 4), 261, "abc");
}

// L'archivio di un solo record, ROMA, e il validita.nuovo di un'importazione che l'ha scritto: un
// altro giorno e un altro periodo per ROMA. altroArchivio: l'importazione non ha sostituito lista,
// che allora era di un record in più.
QByteArray validitaNuova(bool altroArchivio = false)
{
    const QByteArray lista =
        altroArchivio ? fixture::roma() + fixture::callianoAt() : fixture::roma();
    return "CODICEFISCALE VALIDITA 4\nDATI\t2025-06-01\nARCHIVIO\t" +
           fixture::impost(qint16(lista.size() / 87)).toHex() + "\t" +
           QByteArray::number(lista.size()) + "\t" +
           QCryptographicHash::hash(lista, QCryptographicHash::Sha256).toHex() +
           "\nPERIODI\t1\nH501\t1871-01-15\t\tROMA\tRM\t058091\nNOMI\t0\n";
}

ValiditaImportata validitaNuovaSana()
{
    return {QDate(2025, 6, 1),
            {{u"H501"_s, {u"ROMA"_s, u"RM"_s, u"058091"_s, {{{QDate(1871, 1, 15), QDate()}}}}}}};
}

// Scrive nella cartella l'archivio di ROMA e, se non sono nulli, validita e validita.nuovo.
void preparaArchivio(const QDir& cartella, const QByteArray& validita, const QByteArray& nuovo)
{
    fixture::scrivi(cartella.filePath(u"lista"_s), fixture::roma());
    fixture::scrivi(cartella.filePath(u"impost"_s), fixture::impost(1));
    if (!validita.isNull())
        fixture::scrivi(cartella.filePath(u"validita"_s), validita);
    if (!nuovo.isNull())
        fixture::scrivi(cartella.filePath(u"validita.nuovo"_s), nuovo);
}

// Carica la tabella come all'avvio, senza ripetere un passo che fallisce.
bool carica(Archivio& archivio)
{
    return caricaArchivio(archivio, [](const Esito&) { return false; }).ok();
}

} // namespace

void TestValiditaImportata::scritturaELettura()
{
    QCOMPARE(scriviValiditaImportata(validitaSana(), improntaAbc()), fileSano);
    const ValoreOErrore<ValiditaLetta> file = leggiValiditaImportata(fileSano);
    QCOMPARE(erroreDi(file), QString());
    const auto& [letta, archivio] = file.valore();
    QCOMPARE(letta, validitaSana());
    QCOMPARE(archivio.impost, QByteArray("\x02\x00\x03\x00", 4));
    QCOMPARE(archivio.dimensioneLista, 261);
    QCOMPARE(archivio.sha256.toHex(), sha256abc);
    QCOMPARE(archivio, improntaAbc());
}

void TestValiditaImportata::versioniPrecedenti_data()
{
    QTest::addColumn<QByteArray>("byte");
    QTest::addColumn<bool>("conImpronta");
    QTest::newRow("versione 3, senza i nomi") << fileVersione3 << true;
    QTest::newRow("versione 2, senza il numero dei periodi") << fileVersione2 << true;
    QTest::newRow("versione 1, senza l'impronta") << fileVersione1 << false;
}

// I file delle versioni precedenti si leggono ancora; uno della versione 1 non ha impronta e non
// appartiene a nessun archivio.
void TestValiditaImportata::versioniPrecedenti()
{
    QFETCH(QByteArray, byte);
    QFETCH(bool, conImpronta);
    const ValoreOErrore<ValiditaLetta> file = leggiValiditaImportata(byte);
    QCOMPARE(erroreDi(file), QString());
    const auto& [letta, archivio] = file.valore();
    QCOMPARE(letta, validitaSana(false));
    QCOMPARE(archivio, conImpronta ? improntaAbc() : ImprontaArchivio{});
}

void TestValiditaImportata::danneggiato_data()
{
    QTest::addColumn<QByteArray>("byte");
    QTest::addColumn<QString>("errore");
    const QByteArray dati = "DATI\t2025-02-01\n";
    QTest::newRow("vuoto") << QByteArray() << u"riga 1: non è un file di validità"_s;
    QTest::newRow("un altro file")
        << QByteArray("ID,DATAISTITUZIONE\n") << u"riga 1: non è un file di validità"_s;
    const QByteArray impronta = "ARCHIVIO\t02000300\t261\t" + sha256abc + "\n";
    QTest::newRow("versione più nuova") << "CODICEFISCALE VALIDITA 5\n" + dati + impronta
                                        << u"riga 1: versione 5, di un programma più nuovo"_s;
    // Tagliato alla fine di una riga, o con una riga in più: il numero dei periodi o dei nomi non
    // torna.
    QTest::newRow("tagliato alla fine di una riga")
        << fileSano.left(fileSano.lastIndexOf('\n', fileSano.size() - 2) + 1)
        << u"il file ha 1 nomi invece dei 2 che dichiara: è tagliato o danneggiato"_s;
    QTest::newRow("tagliato prima dei nomi")
        << fileSano.left(fileSano.indexOf("NOMI")) << u"manca il numero dei nomi"_s;
    QTest::newRow("un nome in più")
        << fileSano + "M403\t2018-03-31\t\tCS\tCORIGLIANO-ROSSANO\t\n"
        << u"il file ha 3 nomi invece dei 2 che dichiara: è tagliato o danneggiato"_s;
    QTest::newRow("un nome di un codice senza periodi")
        << QByteArray(fileSano).replace("NOMI\t2", "NOMI\t3") + "Z999\t2020-01-01\t\tNV\tNUOVO\t\n"
        << u"riga 12: nome del codice Z999, che non ha periodi"_s;
    QTest::newRow("periodi della versione 3, tagliato alla fine di una riga")
        << fileVersione3.left(fileVersione3.lastIndexOf('\n', fileVersione3.size() - 2) + 1)
        << u"il file ha 3 periodi invece dei 4 che dichiara: è tagliato o danneggiato"_s;
    QTest::newRow("tagliato dopo il numero dei periodi")
        << fileSano.left(fileSano.indexOf("PERIODI\t4\n") + 10)
        << u"il file ha 0 periodi invece dei 4 che dichiara: è tagliato o danneggiato"_s;
    QTest::newRow("un periodo in più")
        << fileVersione3 + "Z999\t2020-01-01\t\tNUOVO\tNV\t099999\n"
        << u"il file ha 5 periodi invece dei 4 che dichiara: è tagliato o danneggiato"_s;
    QTest::newRow("versione 3 senza il numero dei periodi")
        << "CODICEFISCALE VALIDITA 3\n" + dati + impronta + periodiSani
        << u"riga 4: manca il numero dei periodi"_s;
    QTest::newRow("versione 3, numero dei periodi non valido")
        << "CODICEFISCALE VALIDITA 3\n" + dati + impronta + "PERIODI\t-4\n" + periodiSani
        << u"riga 4: manca il numero dei periodi"_s;
    QTest::newRow("versione 3, solo l'impronta")
        << "CODICEFISCALE VALIDITA 3\n" + dati + impronta << u"manca il numero dei periodi"_s;
    QTest::newRow("versione non numero")
        << "CODICEFISCALE VALIDITA x\n" + dati << u"riga 1: versione non valida"_s;
    QTest::newRow("versione 0") << "CODICEFISCALE VALIDITA 0\n" + dati
                                << u"riga 1: versione non valida"_s;
    QTest::newRow("versione 2 senza l'impronta")
        << "CODICEFISCALE VALIDITA 2\n" + dati + periodiSani
        << u"riga 3: manca l'impronta dell'archivio"_s;
    QTest::newRow("versione 2, solo il giorno dei dati")
        << "CODICEFISCALE VALIDITA 2\n" + dati << u"manca l'impronta dell'archivio"_s;
    QTest::newRow("versione 2, l'impronta dopo una riga vuota")
        << "CODICEFISCALE VALIDITA 2\n" + dati + "\n" + impronta
        << u"riga 4: manca l'impronta dell'archivio"_s;
    QTest::newRow("impronta corta") << "CODICEFISCALE VALIDITA 2\n" + dati +
                                           "ARCHIVIO\t02000300\t261\t" + sha256abc.chopped(2) + "\n"
                                    << u"riga 3: impronta dell'archivio non valida"_s;
    QTest::newRow("impronta non esadecimale")
        << "CODICEFISCALE VALIDITA 2\n" + dati + "ARCHIVIO\t0200030g\t261\t" + sha256abc + "\n"
        << u"riga 3: impronta dell'archivio non valida"_s;
    QTest::newRow("impronta con una lunghezza negativa")
        << "CODICEFISCALE VALIDITA 2\n" + dati + "ARCHIVIO\t02000300\t-1\t" + sha256abc + "\n"
        << u"riga 3: impronta dell'archivio non valida"_s;
    QTest::newRow("impronta senza un campo")
        << "CODICEFISCALE VALIDITA 2\n" + dati + "ARCHIVIO\t261\t" + sha256abc + "\n"
        << u"riga 3: manca l'impronta dell'archivio"_s;
    QTest::newRow("tagliato a metà di una riga")
        << fileSano.chopped(3) << u"il file finisce a metà di una riga"_s;
    QTest::newRow("senza il giorno dei dati")
        << QByteArray(
               "CODICEFISCALE VALIDITA 1\nM403\t2018-03-31\t\tCORIGLIANO-ROSSANO\tCS\t078157\n")
        << u"riga 2: manca il giorno dei dati"_s;
    QTest::newRow("solo l'intestazione")
        << QByteArray("CODICEFISCALE VALIDITA 1\n") << u"manca il giorno dei dati"_s;
    QTest::newRow("campi mancanti") << "CODICEFISCALE VALIDITA 1\n" + dati + "M403\t2018-03-31\n"
                                    << u"riga 3: 2 campi invece di 6"_s;
    QTest::newRow("data non valida") << "CODICEFISCALE VALIDITA 1\n" + dati +
                                            "M403\t2018-02-30\t\tCORIGLIANO-ROSSANO\tCS\t078157\n"
                                     << u"riga 3: date non valide per il codice M403"_s;
    QTest::newRow("periodi non in ordine")
        << "CODICEFISCALE VALIDITA 1\n" + dati + "A584\t1955-04-29\t\tBAREGGIO\tMI\t015012\n" +
               "A584\t\t1929-01-15\tBAREGGIO\tMI\t015012\n"
        << u"riga 4: periodi del codice A584 non in ordine"_s;
    QTest::newRow("byte non UTF-8")
        << "CODICEFISCALE VALIDITA 1\n" + dati + "M403\t2018-03-31\t\tCORIGLIANO\xff\tCS\t078157\n"
        << u"caratteri non validi"_s;
    QTest::newRow("CRLF") << QByteArray(fileSano).replace("\n", "\r\n")
                          << u"caratteri non validi"_s;
}

void TestValiditaImportata::danneggiato()
{
    QFETCH(QByteArray, byte);
    QFETCH(QString, errore);
    const ValoreOErrore<ValiditaLetta> letta = leggiValiditaImportata(byte);
    QCOMPARE(erroreDi(letta), errore);
    QVERIFY(!letta);
}

void TestValiditaImportata::caricamento_data()
{
    QTest::addColumn<QByteArray>("validita"); // nullo: non c'è
    QTest::addColumn<QByteArray>("nuovo");    // validita.nuovo; nullo: non c'è
    // "sana", "senza nomi" (di una versione precedente), "nuova" o vuoto: nessuna
    QTest::addColumn<QString>("letta");
    QTest::addColumn<QString>("nota");
    const QString nessuna;
    QTest::newRow("assente") << QByteArray() << QByteArray() << nessuna << QString();
    QTest::newRow("sano") << fileSano << QByteArray() << u"sana"_s << QString();
    QTest::newRow("versione 1") << fileVersione1 << QByteArray() << u"senza nomi"_s << QString();
    QTest::newRow("versione 2") << fileVersione2 << QByteArray() << u"senza nomi"_s << QString();
    QTest::newRow("versione 3") << fileVersione3 << QByteArray() << u"senza nomi"_s << QString();
    QTest::newRow("tagliato alla fine di una riga")
        << fileSano.left(fileSano.lastIndexOf('\n', fileSano.size() - 2) + 1) << QByteArray()
        << nessuna
        << u"I periodi di validità dell'archivio importato non si leggono (%1: il file ha 1 "
           "nomi invece dei 2 che dichiara: è tagliato o danneggiato): valgono quelli forniti "
           "con il programma."_s;
    QTest::newRow("danneggiato")
        << fileSano.first(60) << QByteArray() << nessuna
        << u"I periodi di validità dell'archivio importato non si leggono (%1: il file "
           "finisce a metà di una riga): valgono quelli forniti con il programma."_s;
    // Un'importazione interrotta fra la sostituzione di lista e quella di validita: i periodi in
    // vigore sono quelli nuovi, che appartengono all'archivio sul disco.
    QTest::newRow("nuovo dell'archivio") << fileSano << validitaNuova() << u"nuova"_s << QString();
    QTest::newRow("nuovo dell'archivio, senza validita")
        << QByteArray() << validitaNuova() << u"nuova"_s << QString();
    QTest::newRow("nuovo dell'archivio, validita danneggiato")
        << fileSano.first(60) << validitaNuova() << u"nuova"_s << QString();
    // Interrotta prima: validita.nuovo non conta.
    QTest::newRow("nuovo di un altro archivio")
        << fileSano << validitaNuova(true) << u"sana"_s << QString();
    QTest::newRow("nuovo di un altro archivio, senza validita")
        << QByteArray() << validitaNuova(true) << nessuna << QString();
    QTest::newRow("nuovo tagliato")
        << fileSano << validitaNuova().chopped(20) << u"sana"_s << QString();
    QTest::newRow("nuovo della versione 1")
        << fileSano << QByteArray(fileVersione1).replace("2025-02-01", "2025-06-01") << u"sana"_s
        << QString();
}

void TestValiditaImportata::caricamento()
{
    QFETCH(QByteArray, validita);
    QFETCH(QByteArray, nuovo);
    QFETCH(QString, letta);
    QFETCH(QString, nota);
    fixture::CartellaDiLavoro cartella;
    QVERIFY(cartella.valida());
    preparaArchivio(QDir(cartella.path()), validita, nuovo);
    Archivio archivio(cartella.path());
    QVERIFY(carica(archivio));
    archivio.validitaImportata = ValiditaImportata{};
    const QString percorso = cartella.filePath(u"validita"_s);
    QCOMPARE(caricaValiditaImportata(archivio),
             nota.isEmpty() ? nota : nota.arg(QDir::toNativeSeparators(percorso)));
    QCOMPARE(archivio.validitaImportata.has_value(), !letta.isEmpty());
    if (!letta.isEmpty())
        QCOMPARE(*archivio.validitaImportata,
                 letta == u"nuova" ? validitaNuovaSana() : validitaSana(letta == u"sana"));
    // Leggere non crea, non cambia e non toglie i file.
    for (const auto& [nome, byte] :
         {std::pair(u"validita"_s, validita), {u"validita.nuovo"_s, nuovo}}) {
        QCOMPARE(QFileInfo::exists(cartella.filePath(nome)), !byte.isNull());
        if (!byte.isNull())
            QCOMPARE(fixture::leggi(cartella.filePath(nome)), byte);
    }
}

void TestValiditaImportata::concludiImportazione_data()
{
    QTest::addColumn<QByteArray>("nuovo");
    QTest::addColumn<bool>("messoAlSuoPosto");
    QTest::newRow("dell'archivio") << validitaNuova() << true;
    QTest::newRow("di un altro archivio") << validitaNuova(true) << false;
    QTest::newRow("tagliato") << validitaNuova().chopped(20) << false;
}

// La prima modifica dopo un'importazione interrotta, sotto il blocco e prima di scrivere, mette
// validita.nuovo al posto di validita se appartiene all'archivio, o lo toglie; poi fa la modifica.
void TestValiditaImportata::concludiImportazione()
{
    QFETCH(QByteArray, nuovo);
    QFETCH(bool, messoAlSuoPosto);
    fixture::CartellaDiLavoro cartella;
    QVERIFY(cartella.valida());
    preparaArchivio(QDir(cartella.path()), fileSano, nuovo);
    Archivio archivio(cartella.path());
    QVERIFY(carica(archivio));
    QCOMPARE(caricaValiditaImportata(archivio), QString());

    const EsitoModifica esito = aggiungiRecord(archivio, RecComune::daByte(fixture::callianoAt()));
    QCOMPARE(esito.stato, EsitoModifica::Stato::fatta);
    QCOMPARE(fixture::leggi(cartella.filePath(u"lista"_s)),
             fixture::roma() + fixture::callianoAt());
    QVERIFY(!QFileInfo::exists(cartella.filePath(u"validita.nuovo"_s)));
    QCOMPARE(fixture::leggi(cartella.filePath(u"validita"_s)), messoAlSuoPosto ? nuovo : fileSano);
    const ValiditaImportata attesa = messoAlSuoPosto ? validitaNuovaSana() : validitaSana();
    QCOMPARE(archivio.validitaImportata, std::optional(attesa));
    // Dopo la modifica, che cambia lista, un riavvio trova gli stessi periodi.
    Archivio riavviato(cartella.path());
    QVERIFY(carica(riavviato));
    QCOMPARE(caricaValiditaImportata(riavviato), QString());
    QCOMPARE(riavviato.validitaImportata, std::optional(attesa));
}

// Un'altra copia importa un archivio: la modifica seguente di questa copia trova l'archivio
// cambiato, ricarica la tabella e con lei i periodi; un validita danneggiato si dice nella nota.
void TestValiditaImportata::rilettaConLArchivio()
{
    fixture::CartellaDiLavoro cartella;
    QVERIFY(cartella.valida());
    preparaArchivio(QDir(cartella.path()), fileSano, QByteArray());
    Archivio questa(cartella.path());
    QVERIFY(carica(questa));
    QCOMPARE(caricaValiditaImportata(questa), QString());
    Archivio altra(cartella.path());
    QVERIFY(carica(altra));
    QCOMPARE(scriviImportazione(altra, {}, {RecComune::daByte(fixture::callianoTn())},
                                validitaNuovaSana())
                 .stato,
             EsitoModifica::Stato::fatta);
    const EsitoModifica ricarica = aggiungiRecord(questa, RecComune::daByte(fixture::callianoTn()));
    QCOMPARE(ricarica.stato, EsitoModifica::Stato::cambiataAltrove);
    QCOMPARE(ricarica.nota, QString());
    QCOMPARE(questa.validitaImportata, std::optional(validitaNuovaSana()));

    fixture::scrivi(cartella.filePath(u"validita"_s), fileSano.first(60));
    QCOMPARE(aggiungiRecord(altra, RecComune::daByte(fixture::roma())).stato,
             EsitoModifica::Stato::fatta);
    const EsitoModifica danneggiato =
        aggiungiRecord(questa, RecComune::daByte(fixture::callianoTn()));
    QCOMPARE(danneggiato.stato, EsitoModifica::Stato::cambiataAltrove);
    QVERIFY2(danneggiato.nota.startsWith(
                 u"I periodi di validità dell'archivio importato non si leggono"_s),
             qPrintable(danneggiato.nota));
    QVERIFY(!questa.validitaImportata);
}

// Il ricalcolo interroga a ogni tasto lo stesso indice dei periodi importati; periodi nuovi, letti
// o cambiati, ne danno uno nuovo che li segue.
void TestValiditaImportata::unIndicePerIPeriodi()
{
    Archivio archivio;
    QCOMPARE(archivio.successioniImportate(), nullptr);

    archivio.validitaImportata = validitaSana();
    const Successioni* indice = archivio.successioniImportate();
    QVERIFY(indice);
    QCOMPARE(archivio.successioniImportate(), indice);
    QCOMPARE(indice->successori(u"H579"_s), QStringList{u"M403"_s});

    // ROSSANO cessato un giorno prima: CORIGLIANO-ROSSANO non comincia il giorno dopo.
    archivio.validitaImportata->luoghi[u"H579"_s].validita.periodi.last().al = QDate(2018, 3, 29);
    const Successioni* cambiato = archivio.successioniImportate();
    QCOMPARE(cambiato->successori(u"H579"_s), QStringList());
    QCOMPARE(cambiato->luoghi(), archivio.validitaImportata->luoghi);

    archivio.validitaImportata = validitaSana();
    QCOMPARE(archivio.successioniImportate()->successori(u"H579"_s), QStringList{u"M403"_s});
    archivio.validitaImportata.reset();
    QCOMPARE(archivio.successioniImportate(), nullptr);
}

QTEST_MAIN(TestValiditaImportata)
#include "tst_validitaimportata.moc"
