#include "platform/framework/menu.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/framework/headless_ui.h"
#include "platform/framework/wnd.h"

namespace {

struct MenuNode;

struct MenuItem {
    UINT flags = 0; // MF_POPUP, MF_SEPARATOR and the state bits
    UINT id = 0;
    CString text;
    std::unique_ptr<MenuNode> sub;
};

struct MenuNode {
    MenuNode* parent = nullptr;
    unsigned stamp = 0; // a root's: the change count at its tree's last change
    std::vector<MenuItem> items;
    std::unique_ptr<CMenu> wrapper; // made by FromHandle
};

constexpr UINT kStateBits = MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_MENUBARBREAK | MF_MENUBREAK;

// Menus are few and touched by the user-interface thread; one lock keeps the handle table sound.
std::recursive_mutex& Lock() {
    static std::recursive_mutex m;
    return m;
}
std::unordered_set<MenuNode*>& Live() {
    static std::unordered_set<MenuNode*> s;
    return s;
}
// Menus that are nobody's pop-up.
std::unordered_map<MenuNode*, std::unique_ptr<MenuNode>>& Roots() {
    static std::unordered_map<MenuNode*, std::unique_ptr<MenuNode>> m;
    return m;
}
// Wrappers whose menu was destroyed through the wrapper itself.
std::vector<std::unique_ptr<CMenu>>& Retired() {
    static std::vector<std::unique_ptr<CMenu>> v;
    return v;
}

// Every change of a menu tree takes the next count, so that a menu made in the place of a destroyed one
// never shows an earlier one's count.
unsigned g_changes = 0;

void Changed(MenuNode* n) {
    while (n && n->parent)
        n = n->parent;
    ++g_changes;
    if (n)
        n->stamp = g_changes;
}

MenuNode* NodeOf(HMENU h) {
    MenuNode* n = reinterpret_cast<MenuNode*>(h);
    return n && Live().count(n) ? n : nullptr;
}

HMENU NewRoot() {
    auto node = std::make_unique<MenuNode>();
    MenuNode* raw = node.get();
    raw->stamp = ++g_changes;
    Live().insert(raw);
    Roots().emplace(raw, std::move(node));
    return reinterpret_cast<HMENU>(raw);
}

void Unregister(MenuNode* n, const CMenu* caller) {
    Live().erase(n);
    if (n->wrapper) {
        n->wrapper->m_hMenu = nullptr;
        if (n->wrapper.get() == caller)
            Retired().push_back(std::move(n->wrapper));
    }
    for (MenuItem& it : n->items)
        if (it.sub)
            Unregister(it.sub.get(), caller);
}

// Destroys a sub-tree that has been taken out of its place.
void Destroy(std::unique_ptr<MenuNode> n, const CMenu* caller) {
    if (n)
        Unregister(n.get(), caller);
}

// A free menu becomes a pop-up of parent; refuses menus that are already placed and cycles.
std::unique_ptr<MenuNode> Adopt(MenuNode* parent, HMENU h) {
    MenuNode* n = NodeOf(h);
    if (!n || n->parent)
        return nullptr;
    for (MenuNode* p = parent; p; p = p->parent)
        if (p == n)
            return nullptr;
    auto it = Roots().find(n);
    if (it == Roots().end())
        return nullptr;
    std::unique_ptr<MenuNode> owned = std::move(it->second);
    Roots().erase(it);
    owned->parent = parent;
    return owned;
}

void Release(std::unique_ptr<MenuNode> n) {
    if (!n)
        return;
    n->parent = nullptr;
    MenuNode* raw = n.get();
    raw->stamp = ++g_changes;
    Roots().emplace(raw, std::move(n));
}

struct Place {
    MenuNode* node = nullptr;
    size_t index = 0;
};

bool FindCommand(MenuNode* n, UINT id, Place& out) {
    for (size_t i = 0; i < n->items.size(); ++i) {
        MenuItem& it = n->items[i];
        if (!it.sub && !(it.flags & MF_SEPARATOR) && it.id == id) {
            out = {n, i};
            return true;
        }
        if (it.sub && FindCommand(it.sub.get(), id, out))
            return true;
    }
    return false;
}

bool Locate(HMENU h, UINT nItem, UINT nFlags, Place& out) {
    MenuNode* n = NodeOf(h);
    if (!n)
        return false;
    if (nFlags & MF_BYPOSITION) {
        if (nItem >= n->items.size())
            return false;
        out = {n, nItem};
        return true;
    }
    return FindCommand(n, nItem, out);
}

// Fills an item from flags, id and caption; false when a pop-up handle cannot be taken.
bool MakeItem(MenuNode* parent, MenuItem& item, UINT nFlags, UINT_PTR nIDNewItem, LPCSTR text) {
    item.flags = nFlags & (kStateBits | MF_POPUP | MF_SEPARATOR);
    item.text = (nFlags & MF_SEPARATOR) ? "" : (text ? text : "");
    if (nFlags & MF_POPUP) {
        item.sub = Adopt(parent, reinterpret_cast<HMENU>(nIDNewItem));
        if (!item.sub)
            return false;
        item.id = kMenuPopupId;
    } else {
        item.id = (nFlags & MF_SEPARATOR) ? 0 : static_cast<UINT>(nIDNewItem);
    }
    return true;
}

} // namespace

unsigned MenuChangeCount(HMENU hMenu) {
    std::lock_guard<std::recursive_mutex> lock(Lock());
    MenuNode* n = NodeOf(hMenu);
    while (n && n->parent)
        n = n->parent;
    return n ? n->stamp : 0;
}

BOOL IsMenu(HMENU hMenu) {
    std::lock_guard<std::recursive_mutex> lock(Lock());
    return NodeOf(hMenu) ? TRUE : FALSE;
}

CMenu::~CMenu() {
    if (!m_bWrapper)
        DestroyMenu();
}

BOOL CMenu::CreateMenu() {
    std::lock_guard<std::recursive_mutex> lock(Lock());
    if (NodeOf(m_hMenu))
        return FALSE;
    m_hMenu = NewRoot();
    return TRUE;
}

BOOL CMenu::CreatePopupMenu() {
    return CreateMenu();
}

BOOL CMenu::DestroyMenu() {
    std::lock_guard<std::recursive_mutex> lock(Lock());
    MenuNode* n = NodeOf(m_hMenu);
    if (!m_bWrapper)
        m_hMenu = nullptr;
    // A pop-up belongs to its parent and goes with it.
    if (!n || n->parent)
        return FALSE;
    auto it = Roots().find(n);
    std::unique_ptr<MenuNode> owned = std::move(it->second);
    Roots().erase(it);
    Destroy(std::move(owned), this);
    return TRUE;
}

BOOL CMenu::Attach(HMENU hMenu) {
    std::lock_guard<std::recursive_mutex> lock(Lock());
    if (m_hMenu || !NodeOf(hMenu))
        return FALSE;
    m_hMenu = hMenu;
    return TRUE;
}

HMENU CMenu::Detach() {
    HMENU h = m_hMenu;
    m_hMenu = nullptr;
    return h;
}

CMenu* CMenu::FromHandle(HMENU hMenu) {
    std::lock_guard<std::recursive_mutex> lock(Lock());
    MenuNode* n = NodeOf(hMenu);
    if (!n)
        return nullptr;
    if (!n->wrapper) {
        n->wrapper = std::make_unique<CMenu>();
        n->wrapper->m_hMenu = hMenu;
        n->wrapper->m_bWrapper = true;
    }
    return n->wrapper.get();
}

BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, LPCSTR lpszNewItem) {
    return InsertMenu(kMenuPopupId, nFlags | MF_BYPOSITION, nIDNewItem, lpszNewItem);
}

BOOL CMenu::InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCSTR lpszNewItem) {
    std::lock_guard<std::recursive_mutex> lock(Lock());
    MenuNode* n = NodeOf(m_hMenu);
    if (!n)
        return FALSE;
    Place at{n, n->items.size()};
    if (!(nFlags & MF_BYPOSITION)) {
        if (!FindCommand(n, nPosition, at))
            return FALSE;
    } else if (nPosition < n->items.size()) {
        at.index = nPosition;
    }
    MenuItem item;
    if (!MakeItem(at.node, item, nFlags, nIDNewItem, lpszNewItem))
        return FALSE;
    at.node->items.insert(at.node->items.begin() + static_cast<std::ptrdiff_t>(at.index), std::move(item));
    Changed(at.node);
    return TRUE;
}

BOOL CMenu::ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCSTR lpszNewItem) {
    std::lock_guard<std::recursive_mutex> lock(Lock());
    Place at;
    if (!Locate(m_hMenu, nPosition, nFlags, at))
        return FALSE;
    MenuItem& old = at.node->items[at.index];
    // The same pop-up passed again stays where it is.
    if ((nFlags & MF_POPUP) && old.sub && reinterpret_cast<MenuNode*>(nIDNewItem) == old.sub.get()) {
        const UINT flags = nFlags & (kStateBits | MF_POPUP);
        const CString text = lpszNewItem ? lpszNewItem : "";
        if (flags != old.flags || text != old.text)
            Changed(at.node);
        old.flags = flags;
        old.text = text;
        return TRUE;
    }
    MenuItem item;
    if (!MakeItem(at.node, item, nFlags, nIDNewItem, lpszNewItem))
        return FALSE;
    // An update pass sets the captions it shows at every idle turn: the same item again is no change.
    if (!item.sub && !old.sub && item.flags == old.flags && item.id == old.id && item.text == old.text)
        return TRUE;
    std::unique_ptr<MenuNode> replaced = std::move(old.sub);
    old = std::move(item);
    Destroy(std::move(replaced), this);
    Changed(at.node);
    return TRUE;
}

BOOL CMenu::RemoveMenu(UINT nPosition, UINT nFlags) {
    std::lock_guard<std::recursive_mutex> lock(Lock());
    Place at;
    if (!Locate(m_hMenu, nPosition, nFlags, at))
        return FALSE;
    std::unique_ptr<MenuNode> sub = std::move(at.node->items[at.index].sub);
    at.node->items.erase(at.node->items.begin() + static_cast<std::ptrdiff_t>(at.index));
    Changed(at.node);
    Release(std::move(sub));
    return TRUE;
}

BOOL CMenu::DeleteMenu(UINT nPosition, UINT nFlags) {
    std::lock_guard<std::recursive_mutex> lock(Lock());
    Place at;
    if (!Locate(m_hMenu, nPosition, nFlags, at))
        return FALSE;
    std::unique_ptr<MenuNode> sub = std::move(at.node->items[at.index].sub);
    at.node->items.erase(at.node->items.begin() + static_cast<std::ptrdiff_t>(at.index));
    Destroy(std::move(sub), this);
    Changed(at.node);
    return TRUE;
}

int CMenu::GetMenuItemCount() const {
    std::lock_guard<std::recursive_mutex> lock(Lock());
    MenuNode* n = NodeOf(m_hMenu);
    return n ? static_cast<int>(n->items.size()) : -1;
}

UINT CMenu::GetMenuItemID(int nPos) const {
    std::lock_guard<std::recursive_mutex> lock(Lock());
    MenuNode* n = NodeOf(m_hMenu);
    if (!n || nPos < 0 || static_cast<size_t>(nPos) >= n->items.size())
        return 0;
    return n->items[static_cast<size_t>(nPos)].id;
}

int CMenu::GetMenuString(UINT nIDItem, LPSTR lpString, int nMaxCount, UINT nFlags) const {
    CString s;
    int len = GetMenuString(nIDItem, s, nFlags);
    if (!lpString || nMaxCount <= 0)
        return len;
    int n = std::min(len, nMaxCount - 1);
    // Never cut a character in two.
    while (n > 0 && n < len && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80)
        --n;
    std::memcpy(lpString, s.GetString(), static_cast<size_t>(n));
    lpString[n] = '\0';
    return n;
}

int CMenu::GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const {
    std::lock_guard<std::recursive_mutex> lock(Lock());
    Place at;
    if (!Locate(m_hMenu, nIDItem, nFlags, at)) {
        rString.Empty();
        return 0;
    }
    rString = at.node->items[at.index].text;
    return rString.GetLength();
}

CMenu* CMenu::GetSubMenu(int nPos) const {
    std::lock_guard<std::recursive_mutex> lock(Lock());
    MenuNode* n = NodeOf(m_hMenu);
    if (!n || nPos < 0 || static_cast<size_t>(nPos) >= n->items.size())
        return nullptr;
    MenuNode* sub = n->items[static_cast<size_t>(nPos)].sub.get();
    return sub ? FromHandle(reinterpret_cast<HMENU>(sub)) : nullptr;
}

UINT CMenu::GetMenuState(UINT nID, UINT nFlags) const {
    std::lock_guard<std::recursive_mutex> lock(Lock());
    Place at;
    if (!Locate(m_hMenu, nID, nFlags, at))
        return kMenuPopupId;
    const MenuItem& it = at.node->items[at.index];
    if (it.sub)
        return (static_cast<UINT>(it.sub->items.size()) << 8) | (it.flags & 0xFF);
    return it.flags;
}

UINT CMenu::CheckMenuItem(UINT nIDCheckItem, UINT nCheck) {
    std::lock_guard<std::recursive_mutex> lock(Lock());
    Place at;
    if (!Locate(m_hMenu, nIDCheckItem, nCheck, at))
        return kMenuPopupId;
    MenuItem& it = at.node->items[at.index];
    UINT previous = it.flags & MF_CHECKED;
    it.flags = (it.flags & ~MF_CHECKED) | (nCheck & MF_CHECKED);
    if (previous != (nCheck & MF_CHECKED))
        Changed(at.node);
    return previous;
}

UINT CMenu::EnableMenuItem(UINT nIDEnableItem, UINT nEnable) {
    std::lock_guard<std::recursive_mutex> lock(Lock());
    Place at;
    if (!Locate(m_hMenu, nIDEnableItem, nEnable, at))
        return kMenuPopupId;
    MenuItem& it = at.node->items[at.index];
    UINT previous = it.flags & (MF_GRAYED | MF_DISABLED);
    it.flags = (it.flags & ~(MF_GRAYED | MF_DISABLED)) | (nEnable & (MF_GRAYED | MF_DISABLED));
    if (previous != (nEnable & (MF_GRAYED | MF_DISABLED)))
        Changed(at.node);
    return previous;
}

BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT) {
    if (!IsMenu(m_hMenu))
        return FALSE;
    PopupMenuRequest request;
    request.menu = m_hMenu;
    request.flags = nFlags;
    request.x = x;
    request.y = y;
    request.owner = pWnd ? pWnd->GetSafeHwnd() : nullptr;
    const UINT id = GetUiBackend().TrackPopupMenu(request);
    if (id == 0 || id == kMenuPopupId)
        return 0;
    // Only an item the menu holds and offers can be picked.
    const UINT state = GetMenuState(id, MF_BYCOMMAND);
    if (state == kMenuPopupId || (state & (MF_GRAYED | MF_DISABLED | MF_SEPARATOR | MF_POPUP)) != 0)
        return 0;
    if (nFlags & TPM_RETURNCMD)
        return static_cast<BOOL>(id);
    if (request.owner)
        ::SendMessage(request.owner, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), 0), 0);
    return TRUE;
}
