import QtQuick
import QtQuick.Controls.Basic
import Brimlow.Kit

// A tab's navigation stack that follows the tab's NavPath: a route pushed on the path pushes
// that route's page, the path's pop and clear pop pages. Pages never push or pop it
// themselves: their back and open signals go to the tab, which changes the path.
//
// Properties
//   path: the tab's NavPath.
//   pageFor(kind): the page of a route kind, a Component or a file's URL (a file compiles
//                  when its page is first opened).
//   propertiesFor(kind, payload): the properties the page is made with; none by default.
// Signals
//   opened(page, kind): a route's page was pushed, for the tab to connect to it.
StackView {
    id: stack
    property NavPath path: null
    property var pageFor: (kind) => null
    property var propertiesFor: (kind, payload) => ({})
    signal opened(Item page, int kind)

    Connections {
        target: stack.path
        function onPushed(kind, payload) {
            // pageFor and propertiesFor hold functions: QML 6.4 has no function-typed property.
            const page = stack.push(stack.pageFor(kind), stack.propertiesFor(kind, payload)) // qmllint disable type
            if (!page)
                return
            // A pushed page draws in a layer of its own: the batches and buffers Qt Quick's
            // renderer makes for it are kept, and only grow, for as long as that renderer
            // lives; the layer's goes with the page, the window's would keep them for good.
            page.layer.enabled = true
            stack.opened(page, kind)
        }
        function onPopped() { stack.pop() }
        function onCleared() { stack.pop(null) }
    }
}
