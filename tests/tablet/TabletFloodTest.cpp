// Eight misbehaving clients on other loopback addresses (wrong pairing
// tokens, oversized bodies, request floods) while the paired device answers
// the whole questionnaire: the device is never refused and nothing is lost.
// Bounded in count and time; everything stays on this machine's loopback.

#include "TabletServerSupport.h"

namespace {

class TabletFloodTest : public TabletServerCase {};

// One misbehaving client: sends its kind of request again and again on new
// connections, each from its own address.
class TNuisance {
public:
    TNuisance(int number, quint16 port, QByteArray request)
        : Source(QStringLiteral("127.0.0.%1").arg(2 + number)), Port(port), Request(std::move(request))
    {
        Timer.setInterval(15);
        QObject::connect(&Timer, &QTimer::timeout, [this] { Tick(); });
        Timer.start();
    }
    ~TNuisance() { Timer.stop(); }

    int Sent = 0;

private:
    static constexpr int MaxRequests = 300;
    QHostAddress Source;
    quint16 Port;
    QByteArray Request;
    QTimer Timer;
    std::unique_ptr<QTcpSocket> Socket;

    void Tick()
    {
        if (Sent >= MaxRequests) {
            Timer.stop();
            return;
        }
        if (Socket && Socket->state() == QAbstractSocket::ConnectedState) {
            Socket->write(Request);
            ++Sent;
            return;
        }
        if (Socket && Socket->state() != QAbstractSocket::UnconnectedState)
            return;
        Socket = std::make_unique<QTcpSocket>();
        Socket->bind(Source);
        QObject::connect(Socket.get(), &QTcpSocket::readyRead, [socket = Socket.get()] { socket->readAll(); });
        Socket->connectToHost(QHostAddress(QHostAddress::LocalHost), Port);
    }
};

TEST_F(TabletFloodTest, TheDeviceCompletesTheQuestionnaireWhileEightOthersMisbehave)
{
    StartServer();
    ASSERT_EQ(Pair().Status, 303);
    const QByteArray host = "Host: " + Authority() + "\r\n";
    const QByteArray wrongToken = "GET /p/AAAAAAAAAAAAAAAAAAAAAA HTTP/1.1\r\n" + host + "\r\n";
    const QByteArray hugeBody = "POST /api/answer HTTP/1.1\r\n" + host + "Content-Length: 65536\r\n\r\n"
                              + QByteArray(65536, 'x');
    const QByteArray flood = "GET /api/state HTTP/1.1\r\n" + host + "\r\n";
    std::vector<std::unique_ptr<TNuisance>> nuisances;
    for (int n = 0; n < 8; ++n)
        nuisances.push_back(std::make_unique<TNuisance>(n, Server->Port(), n % 3 == 0   ? wrongToken
                                                                            : n % 3 == 1 ? hugeBody
                                                                                         : flood));
    RunEventsFor(200);

    std::vector<TItemPos> given;
    for (const TItemPos& p : Order()) {
        const TReply reply = Answer(p.Id(), PatternOf(p));
        ASSERT_EQ(reply.Status, 200) << p.Id().toStdString() << ": " << reply;
        given.push_back(p);
        ExpectSameAnswers(Reread(), Expected(given));
    }
    EXPECT_EQ(Server->State(), TDeviceState::Finished);
    int sent = 0;
    for (const auto& nuisance : nuisances)
        sent += nuisance->Sent;
    EXPECT_GT(sent, 8) << "the others did not get to misbehave";
    nuisances.clear();
    ExpectSameAnswers(Reread(), Expected(given));
}

}  // namespace
