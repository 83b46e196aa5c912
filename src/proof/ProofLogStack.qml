import QtQuick
import QtQuick.Controls.Basic
import Brimlow.Proof

// The proof log with its details in one navigation stack, for hosts without one of their own.
StackView {
    id: stack
    required property QtObject store
    property bool showBack: true
    signal back()

    initialItem: ProofLogView {
        store: stack.store
        showBack: stack.showBack
        onBack: stack.back()
        onOpenProof: (id) => stack.push(detail, { proofID: id })
    }
    Component {
        id: detail
        ProofDetailView {
            store: stack.store
            onBack: stack.pop()
        }
    }
}
