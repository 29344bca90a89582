#pragma once

#include "archivio/filearchivio.h"
#include "archivio/successioni.h"
#include "archivio/tabcomuni.h"
#include "archivio/validitaimportata.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

// Come erano lista e impost quando questa copia del programma li ha letti o scritti l'ultima
// volta: prima di scrivere, le modifiche controllano che siano ancora così.
struct Impronta
{
    QByteArray impost;           // il contenuto di impost
    qint64 dimensioneLista = -1; // in byte
    size_t recordInUso = 0;      // un hash dei byte dei record in uso di lista
    bool incerta = false; // i file non sono noti: un ripristino dopo un errore non è riuscito

    static Impronta di(QByteArrayView impost, qint64 dimensioneLista, QByteArrayView recordInUso);
    static Impronta sconosciuta() { return {{}, -1, 0, true}; }
    bool operator==(const Impronta&) const = default;
};

// L'archivio dei comuni per tutta la durata del programma.
struct Archivio
{
    Archivio() = default;
    explicit Archivio(QString percorso, TabComuni tabComuni = {})
        : percorso(std::move(percorso)), tabComuni(std::move(tabComuni))
    {
    }

    QString percorso; // la cartella di lavoro, fissata all'avvio
    TabComuni tabComuni;
    Impronta impronta;
    // I periodi dell'ultimo archivio dell'ANPR importato, se il file validita c'è ed è sano.
    std::optional<ValiditaImportata> validitaImportata;
    const FabbricaFile* fabbrica = &FabbricaFile::normale(); // i test ne danno un'altra

    qint16 numComuni() const { return tabComuni.numComuni(); }
    std::unique_ptr<FileArchivio> file(const QString& nome) const
    {
        return fabbrica->file(percorso, nome);
    }

    // L'indice delle successioni dei periodi di validitaImportata, nullo se non ce ne sono: fatto
    // alla prima domanda dopo che i periodi sono cambiati, poi lo stesso per ogni tasto e ogni
    // verifica. Si chiede dal thread che tiene l'archivio.
    const Successioni* successioniImportate() const;

private:
    mutable std::shared_ptr<const Successioni> indiceImportato;
};
