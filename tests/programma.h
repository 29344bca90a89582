#pragma once

// Il programma intero avviato dai test delle finestre su un archivio scritto da loro.

#include "app/frmmdi.h"
#include "fixture.h"
#include "messaggifinti.h"

#include <QTest>

#include <memory>

// Scrive lista, e impost con il numero dei suoi record, nella cartella di lavoro; poi avvia il
// programma, che non deve avere niente da dire.
inline void avviaSu(const QByteArray& lista, MessaggiFinti& messaggi,
                    std::unique_ptr<FrmMDI>& frmMDI)
{
    fixture::scrivi(QDir::current().filePath(QStringLiteral("lista")), lista);
    fixture::scrivi(QDir::current().filePath(QStringLiteral("impost")),
                    fixture::impost(qint16(lista.size() / 87))); // 87 byte per record
    frmMDI = std::make_unique<FrmMDI>(messaggi);
    QVERIFY(frmMDI->avvia());
    QVERIFY2(messaggi.ricevuti.isEmpty(), qPrintable(messaggi.testi().join(u'\n')));
}

// Come avviaSu, e in più la finestra principale mostrata e attiva, come la trova l'utente.
inline void avviaEMostra(const QByteArray& lista, MessaggiFinti& messaggi,
                         std::unique_ptr<FrmMDI>& frmMDI)
{
    avviaSu(lista, messaggi, frmMDI);
    frmMDI->show();
    QVERIFY(QTest::qWaitForWindowActive(frmMDI.get()));
}
