#pragma once

#include "archivio/tabellatsv.h"

#include <QStringList>

// Chi viene dopo un luogo cessato e chi c'era prima di un luogo istituito, per quanto lo dicono
// i luoghi noti: un luogo con lo stesso codice ISTAT, o altrimenti uno della stessa provincia,
// istituito il giorno dopo la fine dell'altro.

// I codici catastali dei luoghi istituiti il giorno dopo l'ultimo giorno del codice, in ordine di
// nome; vuoto se il codice è in vigore o non è noto.
QStringList successori(const LuoghiNoti& luoghi, const QString& codice);

// I codici catastali dei luoghi cessati il giorno prima di inizio, in ordine di nome.
QStringList predecessori(const LuoghiNoti& luoghi, const QString& codice, QDate inizio);

// Il nome senza il suffisso " (FINO AL AAAA)" dei luoghi cessati.
QString nomeSenzaFine(const QString& nome);
