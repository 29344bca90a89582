#include "archivio/modifiche.h"

#include "archivio/codifica.h"
#include "archivio/impost.h"
#include "archivio/scrittura.h"

namespace {

qint64 inizio(int posizione)
{
    return qint64(posizione - 1) * RecComune::lunghezza;
}

// Scrive (tenendo i byte di prima, per annullare) e porta il file sul disco.
Esito scriviESincronizza(ScritturaArchivio& scrittura, FileArchivio& file, qint64 posizione,
                         QByteArrayView byte)
{
    Esito esito = scrittura.scrivi(file, posizione, byte);
    if (esito)
        esito = file.sincronizza();
    return esito;
}

// Un errore nel chiudere i file, a modifica già sul disco, è un avviso.
EsitoModifica chiusa(ScritturaArchivio& scrittura)
{
    if (Esito esito = scrittura.chiudi(); !esito)
        return EsitoModifica::conAvviso(esito);
    return EsitoModifica::fatta();
}

// Blocca e legge l'archivio, sceglie fra i record con il nome e vi agisce, con la stessa scrittura.
EsitoModifica perNome(Archivio& archivio, const QString& nome, const ScegliPosizione& scegli,
                      int& posizione,
                      const std::function<EsitoModifica(ScritturaArchivio&, int)>& agisci)
{
    posizione = 0;
    ScritturaArchivio scrittura(archivio);
    if (EsitoModifica esito = scrittura.inizia(); esito.stato != EsitoModifica::Stato::fatta)
        return esito;
    const QList<int> posizioni = posizioniDelNome(scrittura.recordInUso(), nome);
    if (posizioni.isEmpty()) {
        const EsitoModifica chiusura = chiusa(scrittura);
        return chiusura.stato == EsitoModifica::Stato::fatta ? EsitoModifica::nonTrovato()
                                                             : chiusura;
    }
    posizione = scegli(posizioni);
    return agisci(scrittura, posizione);
}

EsitoModifica sostituisci(ScritturaArchivio& scrittura, Archivio& archivio, int posizione,
                          const RecComune& record)
{
    const QByteArray nuovo = record.inByte();
    if (Esito esito = scriviESincronizza(scrittura, scrittura.lista(), inizio(posizione), nuovo);
        !esito)
        return scrittura.annulla(esito);

    archivio.tabComuni.riempiRiga(posizione, record);
    QByteArray recordInUso = scrittura.recordInUso();
    recordInUso.replace(inizio(posizione), RecComune::lunghezza, nuovo);
    archivio.impronta =
        Impronta::di(scrittura.impostLetto(), scrittura.lista().dimensione(), recordInUso);
    return chiusa(scrittura);
}

// Se quanti record nuovi entrano nell'archivio.
Esito capienza(ScritturaArchivio& scrittura, const TabComuni& tabComuni, qsizetype quanti)
{
    if (quanti <= tabComuni.postiLiberi())
        return Esito::riuscito();
    return Esito::fallito(
        quanti == 1 ? QStringLiteral("aggiungere un Comune al file")
                    : QStringLiteral("aggiungere %1 Comuni al file").arg(quanti),
        scrittura.lista().nomeNativo(),
        QStringLiteral("l'archivio contiene già %1 Comuni e ne può tenere al più %2")
            .arg(tabComuni.numComuni())
            .arg(TabComuni::capacita));
}

// Rilegge da capo, con un file nuovo, quello che è appena stato scritto e chiuso con il nome dato:
// un file che non dà gli stessi byte non prende il posto di nessun altro.
Esito rilettoUguale(const Archivio& archivio, const QString& nome, QByteArrayView scritti)
{
    const std::unique_ptr<FileArchivio> file = archivio.file(nome);
    QByteArray letti;
    Esito esito = file->apri(FileArchivio::Modo::esistente);
    if (esito)
        esito = file->leggiFinoAllaFine(0, scritti.size() + 1, letti);
    if (const Esito chiuso = file->chiudi(); esito && !chiuso)
        esito = chiuso;
    if (esito && letti != scritti)
        esito =
            Esito::fallito(QStringLiteral("rileggere il file appena scritto"), file->nomeNativo(),
                           QStringLiteral("non contiene i byte che vi sono stati scritti"));
    return esito;
}

// I periodi come li rileggerà il caricamento: un file che non dà gli stessi periodi e la stessa
// impronta non prende il posto di validita.
Esito periodiRiletti(const FileArchivio& file, QByteArrayView scritti,
                     const ValiditaImportata& validita, const ImprontaArchivio& impronta)
{
    const ValoreOErrore<ValiditaLetta> riletta = leggiValiditaImportata(scritti);
    if (riletta && riletta.valore().validita == validita && riletta.valore().archivio == impronta)
        return Esito::riuscito();
    return Esito::fallito(
        QStringLiteral("scrivere i periodi di validità nel file"), file.nomeNativo(),
        riletta ? QStringLiteral("riletto, il file non dà gli stessi periodi")
                : QStringLiteral("riletto, il file non si legge (%1)").arg(riletta.errore()));
}

// Scrive byte in un file nuovo, lo porta sul disco, lo rilegge e lo mette al posto di destinazione
// in un solo passo; se un passo fallisce il file nuovo non resta. file riceve il file nuovo, per
// portare poi sul disco la cartella.
Esito sostituisciConNuovo(const Archivio& archivio, const QString& nome,
                          const QString& destinazione, QByteArrayView byte,
                          std::unique_ptr<FileArchivio>& file)
{
    file = archivio.file(nome);
    Esito esito = file->apri(FileArchivio::Modo::nuovo);
    const bool creato = esito.ok;
    if (esito)
        esito = file->scriviTuttoEChiudi(byte);
    if (esito)
        esito = rilettoUguale(archivio, nome, byte);
    if (esito)
        esito = file->sostituisci(destinazione);
    if (!esito) {
        if (const Esito tolto = creato ? file->rimuovi() : Esito::riuscito(); !tolto)
            esito.motivo += QStringLiteral("; poi ") + tolto.inciso();
    }
    return esito;
}

EsitoModifica elimina(ScritturaArchivio& scrittura, Archivio& archivio, int posizione)
{
    const auto numero = static_cast<qint16>(archivio.numComuni() - 1);

    // Il contenuto nuovo: tutti i record in uso tranne quello alla posizione data.
    const QByteArrayView vecchi = scrittura.recordInUso();
    QByteArray nuovi;
    nuovi.reserve(vecchi.size() - RecComune::lunghezza);
    nuovi.append(vecchi.first(inizio(posizione))).append(vecchi.sliced(inizio(posizione + 1)));

    // lista si chiude prima di essere sostituita (su Windows un file aperto non si sostituisce).
    if (Esito esito = scrittura.lista().chiudi(); !esito)
        return EsitoModifica::nonFatta(esito);

    std::unique_ptr<FileArchivio> canc;
    if (Esito esito = sostituisciConNuovo(archivio, nomiFile::canc, nomiFile::lista, nuovi, canc);
        !esito)
        return EsitoModifica::nonFatta(esito);

    // Da qui lista è già quella nuova: la tabella la segue togliendo la stessa riga. Un impost
    // non aggiornato annuncia un record in più, che il caricamento ignora.
    archivio.tabComuni.togli(posizione);
    archivio.impronta = Impronta::di(scrittura.impostLetto(), nuovi.size(), nuovi);

    Esito avviso = canc->sincronizzaCartella();
    const QByteArray contenutoImpost = impost::codifica(numero);
    if (Esito scritto = scriviESincronizza(scrittura, scrittura.impost(), 0, contenutoImpost);
        !scritto)
        return EsitoModifica::conAvviso(scrittura.annulla(scritto).errore);
    archivio.impronta.impost = contenutoImpost;
    if (Esito chiuso = scrittura.impost().chiudi(); avviso && !chiuso)
        avviso = chiuso;
    if (!avviso)
        return EsitoModifica::conAvviso(avviso);
    return EsitoModifica::fatta();
}

} // namespace

QList<int> posizioniDelNome(QByteArrayView record, const QString& nome)
{
    QList<int> posizioni;
    const std::optional<QByteArray> cercato = codifica::soloSeRappresentabile(senzaSpazi(nome));
    if (!cercato)
        return posizioni;
    const qsizetype inizioNome = RecComune::posizione(Campo::comune);
    const qsizetype larghezza = RecComune::larghezza(Campo::comune);
    const auto numero = static_cast<int>(record.size() / RecComune::lunghezza);
    for (int i = 1; i <= numero; ++i) {
        if (senzaSpazi(record.sliced(inizio(i) + inizioNome, larghezza)) == *cercato)
            posizioni << i;
    }
    return posizioni;
}

EsitoModifica aggiungiRecord(Archivio& archivio, const RecComune& record)
{
    return aggiungiInFondo(archivio, {record});
}

EsitoModifica aggiungiInFondo(Archivio& archivio, const QList<RecComune>& record)
{
    ScritturaArchivio scrittura(archivio);
    if (EsitoModifica esito = scrittura.inizia(); esito.stato != EsitoModifica::Stato::fatta)
        return esito;
    const qint16 prima = archivio.numComuni();
    if (Esito esito = capienza(scrittura, archivio.tabComuni, record.size()); !esito)
        return EsitoModifica::nonFatta(esito);

    const auto numero = static_cast<qint16>(prima + record.size());
    QByteArray nuovi;
    nuovi.reserve(record.size() * RecComune::lunghezza);
    for (const RecComune& r : record)
        nuovi += r.inByte();
    const QByteArray contenutoImpost = impost::codifica(numero);
    // lista prima di impost, e sul disco prima che impost annunci i record nuovi.
    Esito esito = scriviESincronizza(scrittura, scrittura.lista(), inizio(prima + 1), nuovi);
    if (esito)
        esito = scriviESincronizza(scrittura, scrittura.impost(), 0, contenutoImpost);
    if (!esito)
        return scrittura.annulla(esito);

    for (const RecComune& r : record)
        archivio.tabComuni.aggiungi(r);
    archivio.impronta = Impronta::di(contenutoImpost, scrittura.lista().dimensione(),
                                     scrittura.recordInUso() + nuovi);
    return chiusa(scrittura);
}

EsitoModifica sostituisciRecordi(Archivio& archivio, const QList<std::pair<int, RecComune>>& record)
{
    ScritturaArchivio scrittura(archivio);
    if (EsitoModifica esito = scrittura.inizia(); esito.stato != EsitoModifica::Stato::fatta)
        return esito;

    QByteArray recordInUso = scrittura.recordInUso();
    Esito esito;
    for (const auto& [posizione, r] : record) {
        const QByteArray nuovo = r.inByte();
        esito = scrittura.scrivi(scrittura.lista(), inizio(posizione), nuovo);
        if (!esito)
            break;
        recordInUso.replace(inizio(posizione), RecComune::lunghezza, nuovo);
    }
    if (esito)
        esito = scrittura.lista().sincronizza();
    if (!esito)
        return scrittura.annulla(esito);

    for (const auto& [posizione, r] : record)
        archivio.tabComuni.riempiRiga(posizione, r);
    archivio.impronta =
        Impronta::di(scrittura.impostLetto(), scrittura.lista().dimensione(), recordInUso);
    return chiusa(scrittura);
}

EsitoModifica sostituisciPerNome(Archivio& archivio, const QString& nome,
                                 const ScegliPosizione& scegli,
                                 const std::function<RecComune(int posizione)>& nuovo,
                                 int& posizione)
{
    return perNome(archivio, nome, scegli, posizione,
                   [&](ScritturaArchivio& scrittura, int scelta) {
                       return sostituisci(scrittura, archivio, scelta, nuovo(scelta));
                   });
}

EsitoModifica eliminaPerNome(Archivio& archivio, const QString& nome, const ScegliPosizione& scegli,
                             int& posizione)
{
    return perNome(archivio, nome, scegli, posizione,
                   [&](ScritturaArchivio& scrittura, int scelta) {
                       return elimina(scrittura, archivio, scelta);
                   });
}

EsitoModifica scriviImportazione(Archivio& archivio,
                                 const QList<std::pair<int, RecComune>>& preparatiDaSegnare,
                                 const QList<RecComune>& preparatiDaAggiungere,
                                 const std::optional<ValiditaImportata>& preparata,
                                 const RifaiImportazione& rifai)
{
    ScritturaArchivio scrittura(archivio);
    EsitoModifica iniziata = scrittura.inizia();
    ContenutoImportazione contenuto{preparatiDaSegnare, preparatiDaAggiungere, preparata};
    // Con il blocco preso nessun'altra copia scrive: la preparazione rifatta sulla tabella appena
    // ricaricata trova di norma l'archivio com'è, e il controllo ripetuto lo conferma.
    for (int volta = 0; rifai && iniziata.stato == EsitoModifica::Stato::cambiataAltrove &&
                        volta < tentativiImportazione;
         ++volta) {
        std::optional<ContenutoImportazione> rifatto = rifai(archivio);
        if (!rifatto)
            return iniziata;
        contenuto = std::move(*rifatto);
        iniziata = scrittura.ricontrolla();
    }
    if (iniziata.stato != EsitoModifica::Stato::fatta)
        return iniziata;
    const QList<std::pair<int, RecComune>>& daSegnare = contenuto.daSegnare;
    const QList<RecComune>& daAggiungere = contenuto.daAggiungere;
    const std::optional<ValiditaImportata>& validita = contenuto.validita;
    const qint16 prima = archivio.numComuni();
    if (Esito esito = capienza(scrittura, archivio.tabComuni, daAggiungere.size()); !esito)
        return EsitoModifica::nonFatta(esito);

    // Il contenuto nuovo di lista: i record in uso, quelli da segnare al loro posto, e in fondo
    // quelli nuovi.
    QByteArray nuovi = scrittura.recordInUso();
    for (const auto& [posizione, r] : daSegnare)
        nuovi.replace(inizio(posizione), RecComune::lunghezza, r.inByte());
    for (const RecComune& r : daAggiungere)
        nuovi += r.inByte();
    const auto numero = static_cast<qint16>(prima + daAggiungere.size());
    const QByteArray contenutoImpost =
        numero == prima ? scrittura.impostLetto() : impost::codifica(numero);

    // Prima il file validita nuovo, ancora con il suo nome e con l'impronta dell'archivio nuovo;
    // poi impost, che annuncia record che lista non ha ancora e che il caricamento ignora; poi
    // lista, in un solo passo: da lì l'archivio è quello nuovo, e validita.nuovo, che gli
    // appartiene, ne dà i periodi. Infine validita al suo posto.
    std::unique_ptr<FileArchivio> fileValidita;
    const auto togliValidita = [&](Esito esito) {
        if (fileValidita) {
            if (const Esito tolto = fileValidita->rimuovi(); !tolto)
                esito.motivo += QStringLiteral("; poi ") + tolto.inciso();
        }
        return esito;
    };
    Esito esito;
    if (validita) {
        const ImprontaArchivio impronta =
            ImprontaArchivio::di(contenutoImpost, nuovi.size(), nuovi);
        const QByteArray periodi = scriviValiditaImportata(*validita, impronta);
        fileValidita = archivio.file(nomiFile::validitaNuova);
        esito = periodiRiletti(*fileValidita, periodi, *validita, impronta);
        if (esito)
            esito = fileValidita->apri(FileArchivio::Modo::nuovo);
        if (!esito)
            fileValidita.reset();
        if (esito)
            esito = fileValidita->scriviTuttoEChiudi(periodi);
        if (esito)
            esito = rilettoUguale(archivio, nomiFile::validitaNuova, periodi);
    }
    if (esito && numero != prima)
        esito = scriviESincronizza(scrittura, scrittura.impost(), 0, contenutoImpost);
    if (esito)
        esito = scrittura.lista().chiudi();
    std::unique_ptr<FileArchivio> canc;
    if (esito)
        esito = sostituisciConNuovo(archivio, nomiFile::canc, nomiFile::lista, nuovi, canc);
    if (!esito)
        return scrittura.annulla(togliValidita(esito));

    for (const auto& [posizione, r] : daSegnare)
        archivio.tabComuni.riempiRiga(posizione, r);
    for (const RecComune& r : daAggiungere)
        archivio.tabComuni.aggiungi(r);
    archivio.impronta = Impronta::di(contenutoImpost, nuovi.size(), nuovi);

    // Se validita.nuovo non prende il posto di validita, resta: il caricamento lo riconosce come
    // dell'archivio nuovo e la prossima modifica lo mette al suo posto.
    Esito avviso = Esito::riuscito();
    if (fileValidita) {
        archivio.validitaImportata = validita;
        avviso = fileValidita->sostituisci(nomiFile::validita);
    }
    if (const Esito cartella = canc->sincronizzaCartella(); avviso && !cartella)
        avviso = cartella;
    if (const Esito chiuso = scrittura.impost().chiudi(); avviso && !chiuso)
        avviso = chiuso;
    if (!avviso)
        return EsitoModifica::conAvviso(avviso);
    return EsitoModifica::fatta();
}
