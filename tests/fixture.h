#pragma once

// Byte dei file dell'archivio scritti a mano dai test, senza passare dal codice del programma, e
// le cartelle in cui scriverli.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>

namespace fixture {

// Un record di lista: i nove campi, già in Windows-1252, completati di spazi alla loro larghezza.
inline QByteArray record(const QList<QByteArray>& campi)
{
    static const int larghezze[9] = {6, 30, 2, 15, 14, 4, 5, 4, 7};
    QByteArray byte;
    for (int i = 0; i < 9; ++i) {
        const QByteArray campo = i < campi.size() ? campi[i] : QByteArray();
        byte += campo.leftJustified(larghezze[i], ' ', true);
    }
    return byte;
}

// Il contenuto di impost: tipo 2 e numero, little-endian.
inline QByteArray impost(qint16 numero, quint16 tipo = 2)
{
    QByteArray byte;
    byte.append(char(tipo & 0xFF)).append(char(tipo >> 8));
    byte.append(char(numero & 0xFF)).append(char((numero >> 8) & 0xFF));
    return byte;
}

inline void scrivi(const QString& percorso, const QByteArray& byte)
{
    QFile file(percorso);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(percorso));
    QCOMPARE(file.write(byte), byte.size());
}

// Al nome del risultato, secondo tipo: un file "di prima", un collegamento a bersaglio che
// contiene "di prima" ("collegamento") o un collegamento rotto; false se il sistema non crea
// collegamenti simbolici.
inline bool risultatoEsistente(const QString& tipo, const QString& risultato,
                               const QString& bersaglio)
{
    if (tipo == u"file") {
        scrivi(risultato, "di prima");
        return true;
    }
    if (tipo == u"collegamento")
        scrivi(bersaglio, "di prima");
    std::error_code errore;
    std::filesystem::create_symlink(std::filesystem::path(bersaglio.toStdU16String()),
                                    std::filesystem::path(risultato.toStdU16String()), errore);
    return !errore;
}

inline QByteArray leggi(const QString& percorso)
{
    QFile file(percorso);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<mancante>");
    return file.readAll();
}

// Tre comuni veri, usati da più test.
inline QByteArray roma()
{
    return record({"058091", "ROMA", "RM", "ROMA", "LAZIO", "06", "00118", "H501", "2748109"});
}
inline QByteArray callianoAt()
{
    return record(
        {"005013", "CALLIANO", "AT", "ASTI", "PIEMONTE", "0141", "14031", "B418", "1231"});
}
inline QByteArray callianoTn()
{
    return record(
        {"022035", "CALLIANO", "TN", "TRENTO", "TRENTINO-ALTO", "0464", "38060", "B419", "2030"});
}

// Una cartella temporanea che resta la cartella di lavoro finché esiste; poi torna quella di prima
// e la cartella si toglie.
class CartellaDiLavoro
{
public:
    CartellaDiLavoro()
        : prima(QDir::currentPath()),
          entrata(cartella.isValid() && QDir::setCurrent(cartella.path()))
    {
    }
    ~CartellaDiLavoro() { QDir::setCurrent(prima); }
    CartellaDiLavoro(const CartellaDiLavoro&) = delete;
    CartellaDiLavoro& operator=(const CartellaDiLavoro&) = delete;

    // Creata e diventata la cartella di lavoro.
    bool valida() const { return entrata; }
    QString path() const { return cartella.path(); }
    QString filePath(const QString& nome) const { return cartella.filePath(nome); }

private:
    QTemporaryDir cartella;
    QString prima;
    bool entrata;
};

// I permessi di sola lettura non fermano l'amministratore: i test che ne dipendono lo dicono.
inline bool permessiRispettati(const QString& cartella)
{
    const QString prova = QDir(cartella).filePath(QStringLiteral(".prova-permessi"));
    {
        QFile file(prova);
        if (!file.open(QIODevice::WriteOnly))
            return true;
    }
    QFile::setPermissions(prova, QFileDevice::ReadOwner);
    QFile file(prova);
    const bool scrivibile = file.open(QIODevice::WriteOnly);
    file.close();
    QFile::setPermissions(prova, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QFile::remove(prova);
    return !scrivibile;
}

} // namespace fixture
