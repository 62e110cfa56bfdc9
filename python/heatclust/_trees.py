# SPDX-License-Identifier: MIT
"""Trees from outside: scipy linkage matrices and Newick text in, Newick
text out, and a tree of your own put in place of a dimension's clustering."""
import numpy as np

from . import _checks
from ._entries import Hierarchy

# Characters that would split or change a name written unquoted, as the
# tool's Newick writer decides (cli/outputs/tree_export.cc). An underscore is not
# among them: readers such as R's ape keep it, and would keep quotes too.
NEWICK_QUOTED = " ()[]:;,\""

# Characters that end an unquoted name when reading, as the tool reads.
_NEWICK_RESERVED = " \t\n\r()[]':;,"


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


def _printable(label):
    """label as the tool's messages and Newick write it: bytes that are not
    text (controls, C1 controls, bytes of no UTF-8 character) as \\xNN, a
    backslash as two. A str from bytes decoded with surrogateescape gets
    its original bytes back first."""
    try:
        data = label.encode("utf-8", "surrogateescape")
    except UnicodeEncodeError:
        data = label.encode("utf-8", "surrogatepass")
    out, at = [], 0
    while at < len(data):
        byte = data[at]
        if byte == 0x5C:
            out.append("\\\\")
            at += 1
            continue
        length = _utf8_length(data, at) if byte >= 0x80 else (0 if byte < 0x20 or byte == 0x7F
                                                               else 1)
        if length == 2 and byte == 0xC2 and data[at + 1] < 0xA0:
            length = 0  # a C1 control, which terminals act on too
        if length == 0:
            out.append(f"\\x{byte:02x}")
            at += 1
        else:
            out.append(data[at:at + length].decode("utf-8"))
            at += length
    return "".join(out)


def _utf8_length(data, at):
    """The length of the well-formed UTF-8 sequence at data[at], else 0."""
    lead = data[at]
    low, high = 0x80, 0xBF
    if 0xC2 <= lead <= 0xDF:
        length = 2
    elif 0xE0 <= lead <= 0xEF:
        length = 3
        low = 0xA0 if lead == 0xE0 else low
        high = 0x9F if lead == 0xED else high
    elif 0xF0 <= lead <= 0xF4:
        length = 4
        low = 0x90 if lead == 0xF0 else low
        high = 0x8F if lead == 0xF4 else high
    else:
        return 0
    if at + length > len(data) or not low <= data[at + 1] <= high:
        return 0
    if any(not 0x80 <= data[at + k] <= 0xBF for k in range(2, length)):
        return 0
    return length


def newick_label(label):
    """A label as the tool's Newick writer writes it: bytes that are not
    text as \\xNN (a backslash as two) and the single quote, which R's ape
    cannot read back quoted or not, as \\x27; then in single quotes only
    when empty or holding a character that would split or change it
    (NEWICK_QUOTED), since ape keeps the quotes of a quoted name."""
    text = _printable(label).replace("'", "\\x27")
    if text and not any(c in NEWICK_QUOTED for c in text):
        return text
    return "'" + text + "'"


def _number(x):
    """The shortest text that reads back as the same double."""
    text = repr(float(x))
    return text[:-2] if text.endswith(".0") else text


def to_newick(tree, labels=None):
    """A tree as Newick text with branch lengths, as the tool writes it:
    tree a `Hierarchy` or a scipy linkage matrix, labels one per leaf
    (default: the Hierarchy's labels, else leaf numbers 1, 2, ... of a
    Hierarchy and scipy's indexes 0, 1, ... of a linkage). Each branch is
    half its parent's height less its own (a leaf's is 0), as R's
    ape::as.phylo writes an hclust tree: the path between two leaves is
    their cophenetic distance, and ape::as.hclust and `read_newick` give
    the heights back. Lengths are in the shortest digits that read back as
    the same number; children come in leaf order; labels as `newick_label`.

    >>> print(to_newick(from_linkage([[0, 2, 1.0, 2], [1, 3, 9.5, 3]]), ["a", "b", "it's"]))
    (b:4.75,(a:0.5,it\\x27s:0.5):4.25);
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
                parts.append(":" + _number((height(parent) - height(member)) / 2))
            continue
        a, b = members[member - 1]
        left, right = (a, b) if first_slot(a) <= first_slot(b) else (b, a)
        parts.append("(" if stage == 0 else ",")
        stack.append((member, parent, stage + 1))
        stack.append((int(left if stage == 0 else right), member, 0))
    return "".join(parts) + ";"


def read_newick(text):
    """One binary tree with branch lengths from Newick text, as the tool
    reads --row-tree: a `Hierarchy` whose leaves are numbered in the order
    the text names them (that is its leaf order) and labelled with their
    names (quoted names with '' for a quote). A node's height is twice its
    longest path down to a leaf (the lengths are half heights, as
    `to_newick` and ape::as.phylo write them); merges come lowest first,
    among equal heights the later in the text first, so each comes after
    those it joins; members in R's order. Comments in square brackets are
    skipped; inner nodes' names are ignored.

    >>> t = read_newick("(b:4.75,(a:0.5,'it''s':0.5):4.25);")
    >>> t.merge.tolist(), t.height.tolist(), t.labels
    ([[-2, -3], [-1, 1]], [1.0, 9.5], ['b', 'a', "it's"])
    """
    if isinstance(text, bytes):
        text = text.decode("utf-8", "surrogateescape")
    if not isinstance(text, str):
        raise ValueError(f"text must be a str, not {type(text).__name__}")
    return _hierarchy(_parse(text))


class _Node:
    __slots__ = ("children", "label", "length", "index")

    def __init__(self, index):
        self.children, self.label, self.length, self.index = [], None, None, index


def _parse(text):
    """The nodes of the tree in the text, in text order (the first the top)."""
    at, end = 0, len(text)
    nodes = [_Node(0)]
    current = nodes[0]  # the node whose name and length come next
    open_nodes = []

    def fail(message):
        raise ValueError(f"not a Newick tree we can read: character {at + 1}: {message}")

    while True:
        while at < end and text[at] in " \t\n\r[":
            if text[at] == "[":
                close = text.find("]", at)
                if close < 0:
                    fail("a comment '[' is never closed")
                at = close
            at += 1
        if at == end:
            fail("the text ends before the tree's ';'")
        c = text[at]
        if c in "(,":
            if c == "(":
                if current.children or current.label is not None or current.length is not None:
                    fail("'(' after a node")
                open_nodes.append(current)
            elif not open_nodes:
                fail("',' outside parentheses")
            elif len(open_nodes[-1].children) == 2:
                fail("a node with more than two children (the tree must be binary)")
            current = _Node(len(nodes))
            nodes.append(current)
            open_nodes[-1].children.append(current)
            at += 1
        elif c == ")":
            if not open_nodes:
                fail("a ')' without its '('")
            current = open_nodes.pop()
            if len(current.children) != 2:
                fail("a node with one child (the tree must be binary)")
            at += 1
        elif c == ":":
            start = at = at + 1
            while at < end and text[at] not in _NEWICK_RESERVED:
                at += 1
            try:
                length = float(text[start:at])
            except ValueError:
                length = None
            if current.length is not None:
                fail("a second length for one branch")
            if length is None or not np.isfinite(length) or length < 0:
                digits, at = text[start:at], start
                fail(f"a branch length must be a finite number, 0 or more, not {digits!r}")
            current.length = length
        elif c == ";":
            if open_nodes:
                fail("the tree ends before each '(' is closed")
            if text[at + 1:].strip(" \t\n\r"):
                fail("text after the tree's ';' (one tree per text)")
            return nodes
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
                fail("a quoted label is never closed")
            parts.append(text[at:close])
            if text.startswith("''", close):
                parts.append("'")
                at = close + 2
                continue
            if not "".join(parts):
                fail("an empty quoted label")
            return "".join(parts), close + 1
    start = at
    while at < len(text) and text[at] not in _NEWICK_RESERVED:
        at += 1
    return text[start:at], at


def _order_members(a, b):
    """R's order of a merge's members: a leaf before a merge, leaves and
    merges by ascending number."""
    swap = (a > 0 > b) or (a < 0 and b < 0 and a < b) or (a > 0 and b > 0 and a > b)
    return (b, a) if swap else (a, b)


def _hierarchy(nodes):
    """The Hierarchy of parsed nodes (text order)."""
    leaves = [node for node in nodes if not node.children]
    if len(leaves) < 2:
        raise ValueError("not a Newick tree we can read: a tree needs at least two leaves")
    names = [node.label for node in leaves]
    if not all(names):
        raise ValueError("not a Newick tree we can read: a leaf without a label")
    seen = set()
    repeated = [name for name in names if name in seen or seen.add(name)]
    if repeated:
        raise ValueError(f"not a Newick tree we can read: leaf {repeated[0]!r} is named twice")
    if any(node.length is None for node in nodes[1:]):
        raise ValueError("not a Newick tree we can read: every branch needs a length "
                         "(name:length); the heights come from lengths")
    depth = [0.0] * len(nodes)
    for node in reversed(nodes):  # children come after their parent in text order
        for child in node.children:
            depth[node.index] = max(depth[node.index], depth[child.index] + child.length)
    if not np.isfinite(2 * np.array(depth)).all():
        raise ValueError("not a Newick tree we can read: the branch lengths add up beyond the "
                         "largest double")
    inner = sorted((node for node in nodes if node.children),
                   key=lambda node: (depth[node.index], -node.index))
    number = {id(node): -(k + 1) for k, node in enumerate(leaves)}
    for r, node in enumerate(inner, 1):
        number[id(node)] = r
    merge = [_order_members(*(number[id(c)] for c in node.children)) for node in inner]
    height = [2 * depth[node.index] for node in inner]
    return Hierarchy(np.array(merge, np.int32).reshape(-1, 2), np.array(height, np.float64),
                     np.arange(1, len(names) + 1, dtype=np.int32), names)
