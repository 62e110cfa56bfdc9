"""Trees from outside: scipy linkage matrices and Newick text in, Newick
text out, and a tree of your own put in place of a dimension's clustering."""
import heapq

import numpy as np

from . import _checks
from ._entries import Hierarchy

# Characters that end an unquoted Newick label, so a label holding one is
# written quoted (as is an empty one). An underscore is not among them:
# readers such as R's ape keep it, and would keep the quotes too.
NEWICK_SPECIAL = " \t\n\r()[]':;,"


def from_linkage(z, labels=None):
    """A scipy linkage matrix as a `Hierarchy`: row i joining a and b at
    height h becomes merge i + 1 with members -(a + 1) for a leaf a < n and
    a - n + 1 for an earlier row; the leaf order is scipy's (leaves_list:
    the first member's leaves before the second's).

    >>> t = from_linkage([[0, 2, 1.0, 2], [1, 3, 9.5, 3]], ["a", "b", "c"])
    >>> t.merge.tolist(), t.height.tolist(), t.leaf_labels()
    ([[-1, -3], [-2, 1]], [1.0, 9.5], ['b', 'a', 'c'])
    """
    matrix = _checks.real_array(z, "linkage", 2) if np.size(z) else np.zeros((0, 4))
    if matrix.ndim != 2 or matrix.shape[1] != 4:
        raise ValueError(f"linkage must be an (n - 1, 4) scipy linkage matrix, got shape "
                         f"{matrix.shape}")
    m = matrix.shape[0]
    n = m + 1
    members = np.where(matrix[:, :2] < n, -(matrix[:, :2] + 1), matrix[:, :2] - n + 1)
    if ((matrix[:, :2] < 0) | (matrix[:, :2] != np.round(matrix[:, :2]))).any():
        raise ValueError("linkage: the first two columns must hold whole non-negative numbers")
    _checks.check_tree(members, "linkage")
    tree = Hierarchy(members.astype(np.int32), matrix[:, 2].copy(), _leaf_order(members, n),
                     None if labels is None else list(labels))
    if tree.labels is not None and len(tree.labels) != n:
        raise ValueError(f"labels must have {n} entries, got {len(tree.labels)}")
    return tree


def _leaf_order(members, n):
    """1-based leaves, each merge's first member before its second."""
    if n == 1:
        return np.ones(1, np.int32)
    order, stack = [], [len(members)]
    while stack:
        member = int(stack.pop())
        if member < 0:
            order.append(-member)
        else:
            stack.extend((members[member - 1, 1], members[member - 1, 0]))
    return np.array(order, np.int32)


def own_tree(given, labels, name):
    """A tree of the user's for a dimension with these labels: a scipy
    linkage (leaves in the data's order) or a `Hierarchy`, whose labels, if
    it has them, are matched to the data's."""
    labels = list(labels)
    if not isinstance(given, Hierarchy):
        shape = np.shape(given)
        if len(shape) == 2 and shape[0] + 1 != len(labels):
            raise ValueError(f"{name} has {shape[0] + 1} leaves; the data have {len(labels)}")
        return from_linkage(given if np.size(given) else np.zeros((0, 4)), labels)
    members, heights, order = _checks.tree_arrays(given.merge, given.height, given.order) \
        if len(given.merge) else (np.zeros((0, 2)), np.zeros(0), np.asarray(given.order))
    if len(order) != len(labels):
        raise ValueError(f"{name} has {len(order)} leaves; the data have {len(labels)}")
    position = np.arange(len(labels))
    if given.labels is not None:
        index = {str(label): k for k, label in enumerate(labels)}
        if len(index) != len(labels):
            raise ValueError(f"{name}: the data's labels repeat, so the tree's leaves cannot be "
                             "matched to them by name")
        unknown = [str(leaf) for leaf in given.labels if str(leaf) not in index]
        if unknown:
            shown = ", ".join(repr(u) for u in unknown[:10])
            raise ValueError(f"{name}: {len(unknown)} of its {len(labels)} leaves name no "
                             f"label of the data: {shown}")
        position = np.array([index[str(leaf)] for leaf in given.labels])
        if len(set(position.tolist())) != len(labels):
            raise ValueError(f"{name}: a leaf name is given twice")
    leaf = np.asarray(members, np.int64)
    remapped = np.where(leaf < 0, -(position[np.maximum(-leaf - 1, 0)] + 1), leaf)
    return Hierarchy(remapped.astype(np.int32).reshape(-1, 2), np.asarray(heights, np.float64),
                     (position[np.asarray(order, np.int64) - 1] + 1).astype(np.int32), labels)


def _tree_and_labels(tree, labels):
    if isinstance(tree, Hierarchy):
        names = tree.labels if labels is None else labels
        if names is None:
            names = range(1, len(tree.order) + 1)
        return tree, [str(x) for x in names]
    tree = from_linkage(tree)
    names = range(len(tree.order)) if labels is None else labels
    return tree, [str(x) for x in names]


def newick_label(label):
    """A label as Newick writes it: as it is, unless empty or holding a
    character that would end it, then in single quotes with each quote
    inside doubled."""
    if label and not any(c in NEWICK_SPECIAL for c in label):
        return label
    return "'" + label.replace("'", "''") + "'"


def _number(x):
    """The shortest text that reads back as the same double."""
    text = repr(float(x))
    return text[:-2] if text.endswith(".0") else text


def to_newick(tree, labels=None):
    """A tree as Newick text with branch lengths: tree a `Hierarchy` or a
    scipy linkage matrix, labels one per leaf (default: the Hierarchy's
    labels, else leaf numbers 1, 2, ... of a Hierarchy and scipy's indexes
    0, 1, ... of a linkage). Each branch is its parent's height less its
    own (a leaf's is 0), in the shortest digits that read back as the same
    number; children come in leaf order; labels are quoted only where
    Newick needs it (see `newick_label`).

    >>> to_newick(from_linkage([[0, 2, 1.0, 2], [1, 3, 9.5, 3]]), ["a", "b", "it's"])
    "(b:9.5,(a:1,'it''s':1):8.5);"
    """
    tree, names = _tree_and_labels(tree, labels)
    members = np.asarray(tree.merge, np.int64).reshape(-1, 2)
    heights = np.asarray(tree.height, np.float64)
    order = np.asarray(tree.order, np.int64)
    if len(names) != len(order):
        raise ValueError(f"labels must have {len(order)} entries, got {len(names)}")
    if len(members) == 0:
        return newick_label(names[int(order[0]) - 1]) + ";"
    _checks.tree_arrays(members, heights, order)
    slot = np.empty(len(order), np.int64)
    slot[order - 1] = np.arange(len(order))
    first = np.empty(len(members), np.int64)
    for t, (a, b) in enumerate(members):
        first[t] = min(slot[-a - 1] if a < 0 else first[a - 1],
                       slot[-b - 1] if b < 0 else first[b - 1])

    def first_slot(member):
        return slot[-member - 1] if member < 0 else first[member - 1]

    def height(member):
        return 0.0 if member < 0 else heights[member - 1]

    parts = []
    stack = [(len(members), 0, 0)]  # member, parent (0: the root), children written
    while stack:
        member, parent, stage = stack.pop()
        if member < 0 or stage == 2:
            parts.append(newick_label(names[-member - 1]) if member < 0 else ")")
            if parent:
                parts.append(":" + _number(height(parent) - height(member)))
            continue
        a, b = members[member - 1]
        left, right = (a, b) if first_slot(a) <= first_slot(b) else (b, a)
        parts.append("(" if stage == 0 else ",")
        stack.append((member, parent, stage + 1))
        stack.append((int(left if stage == 0 else right), member, 0))
    return "".join(parts) + ";"


def read_newick(text):
    """One binary tree with branch lengths from Newick text, as a
    `Hierarchy` whose leaves are numbered in the order the text names them
    (that is its leaf order) and labelled with their names. A node's height
    is the greatest of its children's heights plus their branch lengths;
    merges come lowest first, each after the merges it joins. Comments in
    square brackets are skipped; internal node names are ignored.

    >>> t = read_newick("(b:9.5,(a:1,'it''s':1):8.5);")
    >>> t.merge.tolist(), t.height.tolist(), t.labels
    ([[-2, -3], [-1, 1]], [1.0, 9.5], ['b', 'a', "it's"])
    """
    if isinstance(text, bytes):
        text = text.decode("utf-8")
    if not isinstance(text, str):
        raise ValueError(f"text must be a str, not {type(text).__name__}")
    return _hierarchy(_parse(text))


class _Node:
    __slots__ = ("children", "label", "length", "height")

    def __init__(self):
        self.children, self.label, self.length, self.height = [], None, None, 0.0


def _parse(text):
    """The top node of the tree in the text."""
    at, end = 0, len(text)
    top = current = _Node()  # current: the node whose name and length come next
    open_nodes = []

    def fail(message):
        raise ValueError(f"Newick, character {at + 1}: {message}")

    while True:
        while at < end and (text[at].isspace() or text[at] == "["):
            if text[at] == "[":
                close = text.find("]", at)
                if close < 0:
                    fail("a comment '[' is never closed")
                at = close
            at += 1
        if at == end:
            fail("the tree does not end with ';'")
        c = text[at]
        if c in "(,":
            if c == "(":
                if current.children or current.label is not None or current.length is not None:
                    fail("'(' after a node")
                open_nodes.append(current)
            elif not open_nodes:
                fail("',' outside parentheses")
            current = _Node()
            open_nodes[-1].children.append(current)
            at += 1
        elif c == ")":
            if not open_nodes:
                fail("')' without '('")
            current = open_nodes.pop()
            at += 1
        elif c == ":":
            start = at = at + 1
            while at < end and text[at] not in NEWICK_SPECIAL and text[at] != "[":
                at += 1
            try:
                length = float(text[start:at])
            except ValueError:
                length = None
            if length is None or not np.isfinite(length) or current.length is not None:
                fail(f"branch length {text[start:at]!r} is not one finite number")
            current.length = length
        elif c == ";":
            if open_nodes:
                fail("';' before every '(' is closed")
            if text[at + 1:].strip():
                fail("more than one tree, or text after ';'")
            return top
        else:
            if current.label is not None or current.length is not None:
                fail("a second name for one node")
            current.label, at = _label(text, at, fail)


def _label(text, at, fail):
    if text[at] == "'":
        parts, at = [], at + 1
        while True:
            close = text.find("'", at)
            if close < 0:
                fail("a quoted name is never closed")
            parts.append(text[at:close])
            if text.startswith("''", close):
                parts.append("'")
                at = close + 2
                continue
            return "".join(parts), close + 1
    start = at
    while at < len(text) and text[at] not in NEWICK_SPECIAL and text[at] != "[":
        at += 1
    return text[start:at], at


def _hierarchy(top):
    """The Hierarchy of a parsed tree."""
    leaves = _text_order(top)
    names = [node.label for node in leaves]
    if not all(names):
        raise ValueError(f"Newick: leaf {names.index(None) + 1 if None in names else 1} has no "
                         "name")
    if len(set(names)) != len(names):
        seen = set()
        repeated = next(name for name in names if name in seen or seen.add(name))
        raise ValueError(f"Newick: leaf {repeated!r} is named twice")
    number = {id(node): -(k + 1) for k, node in enumerate(leaves)}
    inner = _inner_post_order(top)
    for node in inner:
        if len(node.children) != 2:
            raise ValueError(f"Newick: a node with {len(node.children)} children; only binary "
                             "trees (each merge joins two) can be read")
        if any(child.length is None for child in node.children):
            raise ValueError("Newick: every branch needs a length (name:length)")
        node.height = max(child.height + child.length for child in node.children)
    # Lowest first among the nodes whose children are merged, ties in text order.
    parent_of = {id(child): node for node in inner for child in node.children}
    waiting = {id(node): sum(1 for c in node.children if c.children) for node in inner}
    rank = {id(node): k for k, node in enumerate(inner)}
    ready = [(node.height, rank[id(node)], node) for node in inner if waiting[id(node)] == 0]
    heapq.heapify(ready)
    merge, height = [], []
    while ready:
        h, _, node = heapq.heappop(ready)
        merge.append([number[id(c)] for c in node.children])
        height.append(h)
        number[id(node)] = len(merge)
        parent = parent_of.get(id(node))
        if parent is not None:
            waiting[id(parent)] -= 1
            if waiting[id(parent)] == 0:
                heapq.heappush(ready, (parent.height, rank[id(parent)], parent))
    return Hierarchy(np.array(merge, np.int32).reshape(-1, 2), np.array(height, np.float64),
                     np.arange(1, len(names) + 1, dtype=np.int32), names)


def _inner_post_order(top):
    """The nodes with children under top, each after its children."""
    stack, out = [(top, False)], []
    while stack:
        node, expanded = stack.pop()
        if not node.children:
            continue
        if expanded:
            out.append(node)
        else:
            stack.append((node, True))
            stack.extend((child, False) for child in reversed(node.children))
    return out


def _text_order(top):
    """The leaves under top, left to right."""
    stack, leaves = [top], []
    while stack:
        node = stack.pop()
        if node.children:
            stack.extend(reversed(node.children))
        else:
            leaves.append(node)
    return leaves
