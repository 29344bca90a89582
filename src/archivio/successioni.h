#pragma once

#include "archivio/finenome.h"
#include "archivio/tabellatsv.h"
#include "archivio/versione.h"

#include <QStringList>

#include <mutex>

// Chi viene dopo un luogo cessato e chi c'era prima di un luogo istituito, per quanto lo dicono
// i luoghi noti: un luogo con lo stesso codice ISTAT, o altrimenti uno della stessa provincia,
// istituito il giorno dopo la fine dell'altro.

// Alla prima domanda i luoghi si indicizzano per il giorno in cui comincia e in cui finisce ciascun
// periodo, così ogni domanda guarda solo i luoghi di quel giorno: un elenco di persone ne fa una
// per ogni riga con un luogo cessato, la finestra di lavoro una a ogni tasto. Per questo se ne
// tiene uno per ogni insieme di periodi in uso (tabellaFornita::successioniInUso), non uno per
// domanda. L'indice tiene la sua copia dei luoghi (una QHash condivisa, senza copiarne i dati), che
// non cambia più; più thread possono interrogare lo stesso indice.
// Un luogo che ha smesso di valere, con il nome senza il suffisso " (FINO AL AAAA)".
struct LuogoCessato
{
    QString codice;
    QString nome;
};

class Successioni
{
public:
    explicit Successioni(LuoghiNoti luoghi);

    // I codici catastali dei luoghi istituiti il giorno dopo l'ultimo giorno del codice, in
    // ordine di nome; vuoto se il codice è in vigore o non è noto.
    QStringList successori(const QString& codice) const;
    // I codici catastali dei luoghi cessati il giorno prima di inizio, in ordine di nome.
    QStringList predecessori(const QString& codice, QDate inizio) const;
    // Gli altri codici catastali con lo stesso codice ISTAT del luogo (vuoto se non ne ha uno).
    QStringList stessoIstat(const QString& codiceIstat, const QString& codice) const;
    // I luoghi cessati con quella sigla, in nessun ordine.
    const QList<LuogoCessato>& cessatiDellaProvincia(const QString& sigla) const;

    const LuoghiNoti& luoghi() const { return noti; }
    // Diversa per ogni indice fatto in questa esecuzione, anche con gli stessi luoghi.
    quint64 versione() const { return numeroVersione; }

private:
    void indicizza() const;
    QStringList scegli(const QString& codice, const QStringList& candidati) const;

    const LuoghiNoti noti;
    const quint64 numeroVersione;
    mutable std::once_flag indicizzato;
    mutable QHash<QDate, QStringList> perInizio; // i codici con un periodo che comincia quel giorno
    mutable QHash<QDate, QStringList> perFine;   // i codici con un periodo che finisce quel giorno
    mutable QHash<QString, QStringList> perIstat;
    mutable QHash<QString, QList<LuogoCessato>> cessatiPerSigla;
};

// Il nome di un luogo cessato, senza il suffisso, è quello di nome: parola per parola uguale, o
// accorciata con un punto ("CAMPO. ALBAREDO" per "CAMPOSPINOSO ALBAREDO"), come la tabella
// accorcia i nomi che con il suffisso non starebbero nel record.
bool stessoNome(QStringView nome, QStringView nomeCessato);
