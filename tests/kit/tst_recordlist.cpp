// The record list: a gadget's properties as roles (and the whole record as `modelData`), and
// assignments that keep delegates where rows stay or change in place.
#include "kit/RecordList.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSignalSpy>
#include <QtTest>

namespace sample {

// The record under test. Its two MEMBER properties become the roles "name" and "level", and the
// defaulted equality is what QCOMPARE uses on whole rows.
struct Row {
    // The macro ends in private access, so the public label below is needed: with private members,
    // Row{"a", 1} would no longer be aggregate initialisation.
    Q_GADGET
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(int level MEMBER level)

public:
    QString name;
    int level = 0;
    friend bool operator==(const Row &, const Row &) = default;
};

}  // namespace sample

using sample::Row;

class TstRecordList : public QObject {
    Q_OBJECT
private slots:
    // Role numbers are looked up by name, so the test does not fix their values. Three roles are
    // the two properties plus modelData. A role outside the table gives an invalid variant, and
    // row 5 of a two-row list gives a default Row.
    void rolesReadTheRecord() {
        kit::RecordList list(Row::staticMetaObject);
        list.assign(QList<Row>{{"a", 1}, {"b", 2}});
        const QHash<int, QByteArray> roles = list.roleNames();
        QCOMPARE(roles.size(), 3);
        const int name = roles.key("name"), level = roles.key("level"), whole = roles.key("modelData");
        QCOMPARE(list.data(list.index(1), name).toString(), QStringLiteral("b"));
        QCOMPARE(list.data(list.index(1), level).toInt(), 2);
        QCOMPARE(list.data(list.index(0), whole).value<Row>(), (Row{"a", 1}));
        QVERIFY(!list.data(list.index(0), Qt::DisplayRole).isValid());
        QCOMPARE(list.at<Row>(1), (Row{"b", 2}));
        QCOMPARE(list.at<Row>(5), Row{});
    }

    // Each row is a second assignment over a/1, b/2, c/3. With equal length no reset comes, and
    // one dataChanged spans the first to the last differing row: "ends" changes rows 0 and 2, so
    // the range is 0 to 2 and takes in the unchanged row 1. A different length resets the model
    // instead.
    void assignChangesOnlyWhatDiffers_data() {
        QTest::addColumn<QList<Row>>("next");
        QTest::addColumn<int>("resets");
        QTest::addColumn<int>("first");  // -1: no dataChanged
        QTest::addColumn<int>("last");
        const QList<Row> now{{"a", 1}, {"b", 2}, {"c", 3}};
        QTest::newRow("equal") << now << 0 << -1 << -1;
        QTest::newRow("middle") << QList<Row>{{"a", 1}, {"B", 2}, {"c", 3}} << 0 << 1 << 1;
        QTest::newRow("ends") << QList<Row>{{"a", 0}, {"b", 2}, {"c", 0}} << 0 << 0 << 2;
        QTest::newRow("shorter") << QList<Row>{{"a", 1}} << 1 << -1 << -1;
        QTest::newRow("empty") << QList<Row>{} << 1 << -1 << -1;
    }
    void assignChangesOnlyWhatDiffers() {
        QFETCH(QList<Row>, next);
        QFETCH(int, resets);
        QFETCH(int, first);
        QFETCH(int, last);
        kit::RecordList list(Row::staticMetaObject);
        list.assign(QList<Row>{{"a", 1}, {"b", 2}, {"c", 3}});
        // The spies start after the first assign, whose own signals for going from 0 to 3 rows
        // would otherwise be counted.
        QSignalSpy reset(&list, &QAbstractItemModel::modelReset);
        QSignalSpy changed(&list, &QAbstractItemModel::dataChanged);
        QSignalSpy count(&list, &kit::RecordList::countChanged);
        list.assign(next);
        QCOMPARE(reset.count(), resets);
        // In these cases the count changes exactly when the model resets, so one column serves
        // both signals.
        QCOMPARE(count.count(), resets);
        QCOMPARE(list.count(), next.size());
        QCOMPARE(changed.count(), first < 0 ? 0 : 1);
        if (first >= 0) {
            QCOMPARE(changed.at(0).at(0).toModelIndex().row(), first);
            QCOMPARE(changed.at(0).at(1).toModelIndex().row(), last);
        }
        for (int i = 0; i < next.size(); ++i)
            QCOMPARE(list.at<Row>(i), next.at(i));
    }

    // A delegate reads a role by name or the whole record; a row changed in place updates its
    // delegate without making a new one.
    void delegatesFollowInPlace() {
        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData(R"(
import QtQuick
Item {
    property alias model: rows.model
    property alias rows: rows
    Repeater {
        id: rows
        Item {
            required property string name
            required property var modelData
            property string seen: name + "/" + modelData.level
        }
    }
})", QUrl());
        // Declared after the engine, so the item tree is destroyed before the engine it runs in.
        std::unique_ptr<QObject> root(component.create());
        QVERIFY2(root, qPrintable(component.errorString()));
        kit::RecordList list(Row::staticMetaObject);
        list.assign(QList<Row>{{"a", 1}, {"b", 2}});
        root->setProperty("model", QVariant::fromValue<QObject *>(&list));
        auto *rows = root->property("rows").value<QQuickItem *>();
        QVERIFY(rows);
        QTRY_COMPARE(rows->property("count").toInt(), 2);
        QQuickItem *second = nullptr;
        // itemAt is called by name through the meta-object, as Repeater's C++ class is not public.
        // The pointer stays null if the call fails.
        QMetaObject::invokeMethod(rows, "itemAt", Q_RETURN_ARG(QQuickItem *, second), Q_ARG(int, 1));
        QVERIFY(second);
        QCOMPARE(second->property("seen").toString(), QStringLiteral("b/2"));

        // Same length, only row 1 differs: the row must change in place. A reset would make the
        // Repeater build new delegates, and the pointer comparison below would fail.
        list.assign(QList<Row>{{"a", 1}, {"z", 9}});
        QQuickItem *after = nullptr;
        QMetaObject::invokeMethod(rows, "itemAt", Q_RETURN_ARG(QQuickItem *, after), Q_ARG(int, 1));
        QCOMPARE(after, second);
        QCOMPARE(second->property("seen").toString(), QStringLiteral("z/9"));
    }
};

// Quick items need a GUI application object, so the guiless main would not do here.
QTEST_MAIN(TstRecordList)
#include "tst_recordlist.moc"
