#pragma once
// What the tests of Receive, Send and the comparison with the receiver share: a shown window whose
// port is the scripted receiver on a virtual clock, COM3 chosen, and the receiver serving an image.

#include "DocumentTesting.h"
#include "ScriptedReceiver.h"
#include "TestImages.h"
#include "VirtualClock.h"

#include <QObject>

#include <memory>

class TLinkedWindowTest : public QObject {
protected:
    std::unique_ptr<TWindowFixture> f;
    std::unique_ptr<VirtualClock> clock;
    std::unique_ptr<ScriptedReceiver> rx;

    TfrmMain& W() { return f->Window(); }
    TDM_QD_20& Dm() { return f->Dm(); }

    // For each test's init: a new window linked to a new receiver.
    void StartLinked() {
        f = std::make_unique<TWindowFixture>();
        f->Show();
        clock = std::make_unique<VirtualClock>();
        rx = std::make_unique<ScriptedReceiver>(*clock);
        W().SetLink(rx.get(), clock.get());
        W().TBXComboBoxItem1->setCurrentText(QStringLiteral("COM3"));
    }
    // For each test's cleanup: the window goes before the port it holds.
    void EndLinked() {
        f.reset();
        rx.reset();
        clock.reset();
    }
    // A receiver serves this image, its records in image order with the device's tags.
    static void Serve(ScriptedReceiver& receiver, const QByteArray& image) {
        const QList<QByteArray> records = TestImages::RecordsOf(image);
        for (const QByteArray& record : records)
            receiver.recordReplies.append(TestImages::OnTheWire(record));
        receiver.Announce(int(records.size()));
    }
    void Serve(const QByteArray& image) { Serve(*rx, image); }
    void ServeSmallImage() { Serve(DocumentTesting::FileBytes(DocumentTesting::SmallImagePath)); }
    // The small fixture opened as the document, nothing said yet.
    void OpenSmallImage() {
        W().OpenDocument(DocumentTesting::SmallImagePath);
        f->Dialogs().Clear();
    }
};
