#!/usr/bin/python3
"""Converts the person-segmentation TFLite models to ONNX for OpenCV's dnn, and evaluates a TFLite
graph directly in NumPy so the conversion can be checked.

    tflite2onnx.py MODEL.tflite OUT.onnx
    tflite2onnx.py --evaluate MODEL.tflite INPUT.f32 OUTPUT.f32

The evaluator reads and writes raw little-endian float32 in the model's own NHWC layout. The ONNX
model takes NCHW input and gives NCHW output.

Only the operators these models use are handled; anything else is refused by name. The TFLite file
is read with a small flatbuffer reader of our own, so no generated schema module is needed.
"""

import struct
import sys

import numpy as np
import onnx
from onnx import TensorProto, helper, numpy_helper

# Builtin operator codes of the TFLite schema.
ADD, AVERAGE_POOL_2D, CONV_2D, DEPTHWISE_CONV_2D, DEQUANTIZE = 0, 1, 3, 4, 6
LOGISTIC, MEAN, MUL, RELU, RESIZE_BILINEAR, CUSTOM, HARD_SWISH = 14, 40, 18, 19, 23, 32, 117
TRANSPOSE_CONV_BIAS = "Convolution2DTransposeBias"

# Tensor types.
TYPES = {0: np.float32, 1: np.float16, 2: np.int32, 3: np.uint8, 4: np.int64}

# Fused activations.
ACT_NONE, ACT_RELU, ACT_RELU6 = 0, 1, 3

# Padding: the builtin options use SAME=0, VALID=1; the custom op's own struct uses SAME=1, VALID=2.
SAME, VALID = "same", "valid"


class Table:
    """One flatbuffer table: fields by index, read straight from the bytes."""

    def __init__(self, buf, pos):
        self.buf = buf
        self.pos = pos
        self.vtable = pos - struct.unpack_from("<i", buf, pos)[0]
        self.vsize = struct.unpack_from("<H", buf, self.vtable)[0]

    def _field(self, index):
        entry = 4 + 2 * index
        if entry >= self.vsize:
            return 0
        return struct.unpack_from("<H", self.buf, self.vtable + entry)[0]

    def scalar(self, index, fmt, default=0):
        off = self._field(index)
        return struct.unpack_from("<" + fmt, self.buf, self.pos + off)[0] if off else default

    def _indirect(self, at):
        return at + struct.unpack_from("<I", self.buf, at)[0]

    def table(self, index):
        off = self._field(index)
        return Table(self.buf, self._indirect(self.pos + off)) if off else None

    def _vector(self, index):
        off = self._field(index)
        if not off:
            return 0, 0
        at = self._indirect(self.pos + off)
        return at + 4, struct.unpack_from("<I", self.buf, at)[0]

    def tables(self, index):
        start, n = self._vector(index)
        return [Table(self.buf, self._indirect(start + 4 * k)) for k in range(n)]

    def ints(self, index):
        start, n = self._vector(index)
        return list(struct.unpack_from("<%di" % n, self.buf, start)) if n else []

    def raw(self, index):
        start, n = self._vector(index)
        return bytes(self.buf[start:start + n])

    def string(self, index):
        raw = self.raw(index)
        return raw.decode() if raw else None


class Op:
    def __init__(self, code, custom, inputs, outputs, options, custom_options):
        self.code = code
        self.custom = custom
        self.inputs = inputs
        self.outputs = outputs
        self.options = options
        self.custom_options = custom_options


class Model:
    """The first subgraph of a TFLite file, with constants decoded and DEQUANTIZE folded."""

    def __init__(self, data):
        root = Table(data, struct.unpack_from("<I", data, 0)[0])
        codes = []
        for c in root.tables(1):
            code = max(c.scalar(0, "b"), c.scalar(3, "i"))
            codes.append((code, c.string(1)))
        buffers = [b.raw(0) for b in root.tables(4)]
        graph = root.tables(2)[0]
        self.shapes = []
        self.names = []
        self.constants = {}
        for i, t in enumerate(graph.tables(0)):
            self.shapes.append(t.ints(0))
            self.names.append(t.string(3) or "t%d" % i)
            kind = t.scalar(1, "b")
            data_ = buffers[t.scalar(2, "I")] if t.scalar(2, "I") < len(buffers) else b""
            if data_:
                if kind not in TYPES:
                    raise ValueError("unsupported tensor type %d" % kind)
                array = np.frombuffer(data_, dtype=TYPES[kind]).reshape(self.shapes[i])
                self.constants[i] = array
        self.inputs = graph.ints(1)
        self.outputs = graph.ints(2)
        self.ops = []
        for o in graph.tables(3):
            code, custom = codes[o.scalar(0, "I")]
            op = Op(code, custom, o.ints(1), o.ints(2), o.table(4), o.raw(5))
            if code == DEQUANTIZE:
                self.constants[op.outputs[0]] = self.constants[op.inputs[0]].astype(np.float32)
                continue
            self.ops.append(op)
        for k, v in self.constants.items():
            if v.dtype == np.float16:
                self.constants[k] = v.astype(np.float32)

    def const(self, index):
        return self.constants[index]


# Option readers: (padding, stride_h, stride_w, dilation_h, dilation_w, activation).

def conv_options(op):
    o = op.options
    return (SAME if o.scalar(0, "b") == 0 else VALID, o.scalar(2, "i"), o.scalar(1, "i"),
            o.scalar(5, "i", 1), o.scalar(4, "i", 1), o.scalar(3, "b"))


def depthwise_options(op):
    o = op.options
    return (SAME if o.scalar(0, "b") == 0 else VALID, o.scalar(2, "i"), o.scalar(1, "i"),
            o.scalar(6, "i", 1), o.scalar(5, "i", 1), o.scalar(4, "b"))


def pool_options(op):
    o = op.options
    return (SAME if o.scalar(0, "b") == 0 else VALID, o.scalar(2, "i"), o.scalar(1, "i"),
            o.scalar(4, "i"), o.scalar(3, "i"), o.scalar(5, "b"))


def transpose_options(op):
    padding, stride_w, stride_h = struct.unpack_from("<3i", op.custom_options, 0)
    return (SAME if padding == 1 else VALID), stride_h, stride_w


def same_pads(size, kernel, stride, dilation):
    """TF's SAME padding: (before, after), the odd pixel after."""
    out = -(-size // stride)
    total = max((out - 1) * stride + (kernel - 1) * dilation + 1 - size, 0)
    return total // 2, total - total // 2


def conv_pads(padding, in_shape, kh, kw, sh, sw, dh, dw):
    if padding == VALID:
        return (0, 0), (0, 0)
    return same_pads(in_shape[1], kh, sh, dh), same_pads(in_shape[2], kw, sw, dw)


def activation_np(x, act):
    if act == ACT_RELU:
        return np.maximum(x, 0)
    if act == ACT_RELU6:
        return np.clip(x, 0, 6)
    if act != ACT_NONE:
        raise ValueError("unsupported fused activation %d" % act)
    return x


# NumPy evaluation of the TFLite graph, NHWC, float64 for a reference free of rounding drift.

def np_conv(x, w, b, stride, dilation, pads, groups_depthwise=False):
    """x [H,W,C]; w [O,kh,kw,I] (or [1,kh,kw,C] depthwise)."""
    (pt, pb), (pl, pr) = pads
    sh, sw = stride
    dh, dw = dilation
    x = np.pad(x, ((pt, pb), (pl, pr), (0, 0)))
    kh, kw = w.shape[1], w.shape[2]
    oh = (x.shape[0] - (kh - 1) * dh - 1) // sh + 1
    ow = (x.shape[1] - (kw - 1) * dw - 1) // sw + 1
    out = np.zeros((oh, ow, w.shape[0] if not groups_depthwise else w.shape[3]))
    for i in range(kh):
        for j in range(kw):
            patch = x[i * dh:i * dh + (oh - 1) * sh + 1:sh, j * dw:j * dw + (ow - 1) * sw + 1:sw, :]
            if groups_depthwise:
                out += patch * w[0, i, j, :]
            else:
                out += patch @ w[:, i, j, :].T
    return out + b


def np_resize(x, oh, ow, align_corners, half_pixel):
    ih, iw = x.shape[0], x.shape[1]

    def axis(out_size, in_size):
        if align_corners and out_size > 1:
            scale = (in_size - 1) / (out_size - 1)
        else:
            scale = in_size / out_size
        pos = np.arange(out_size, dtype=np.float64)
        src = (pos + 0.5) * scale - 0.5 if half_pixel else pos * scale
        lo = np.floor(src)
        frac = src - np.maximum(lo, 0)
        lo_i = np.maximum(lo, 0).astype(int)
        hi_i = np.minimum(np.ceil(src), in_size - 1).astype(int)
        return lo_i, hi_i, frac

    y0, y1, fy = axis(oh, ih)
    x0, x1, fx = axis(ow, iw)
    fy = fy[:, None, None]
    fx = fx[None, :, None]
    top = x[y0][:, x0] * (1 - fx) + x[y0][:, x1] * fx
    bottom = x[y1][:, x0] * (1 - fx) + x[y1][:, x1] * fx
    return top * (1 - fy) + bottom * fy


def evaluate(model, image):
    """image: [1,H,W,C] float; returns the first output, [1,H,W,C]."""
    values = {k: v.astype(np.float64) for k, v in model.constants.items()}
    values[model.inputs[0]] = image[0].astype(np.float64)

    def v(i):
        return values[i]

    for op in model.ops:
        ins = op.inputs
        if op.code == CONV_2D:
            padding, sh, sw, dh, dw, act = conv_options(op)
            w = v(ins[1])
            pads = conv_pads(padding, model.shapes[ins[0]], w.shape[1], w.shape[2], sh, sw, dh, dw)
            r = activation_np(np_conv(v(ins[0]), w, v(ins[2]), (sh, sw), (dh, dw), pads), act)
        elif op.code == DEPTHWISE_CONV_2D:
            padding, sh, sw, dh, dw, act = depthwise_options(op)
            w = v(ins[1])
            pads = conv_pads(padding, model.shapes[ins[0]], w.shape[1], w.shape[2], sh, sw, dh, dw)
            r = activation_np(np_conv(v(ins[0]), w, v(ins[2]), (sh, sw), (dh, dw), pads, True), act)
        elif op.code == HARD_SWISH:
            x = v(ins[0])
            r = x * np.clip(x + 3, 0, 6) / 6
        elif op.code == RELU:
            r = np.maximum(v(ins[0]), 0)
        elif op.code == LOGISTIC:
            with np.errstate(over="ignore"):
                r = 1 / (1 + np.exp(-v(ins[0])))
        elif op.code in (ADD, MUL):
            a, b = v(ins[0]), v(ins[1])
            if a.ndim == 4:
                a = a[0]
            if b.ndim == 4:
                b = b[0]
            r = a + b if op.code == ADD else a * b
            r = activation_np(r, op.options.scalar(0, "b") if op.options else ACT_NONE)
        elif op.code == MEAN:
            axes = [int(a) for a in np.atleast_1d(model.const(ins[1]))]
            if sorted(axes) != [1, 2]:
                raise ValueError("MEAN only over the picture's height and width")
            r = v(ins[0]).mean(axis=(0, 1), keepdims=True)
        elif op.code == AVERAGE_POOL_2D:
            padding, sh, sw, fh, fw, act = pool_options(op)
            x = v(ins[0])
            if (fh, fw) != x.shape[:2]:
                raise ValueError("AVERAGE_POOL_2D only over the whole picture")
            r = activation_np(x.mean(axis=(0, 1), keepdims=True), act)
        elif op.code == RESIZE_BILINEAR:
            oh, ow = (int(s) for s in model.const(ins[1]))
            r = np_resize(v(ins[0]), oh, ow, op.options.scalar(2, "?"), op.options.scalar(3, "?"))
        elif op.code == CUSTOM and op.custom == TRANSPOSE_CONV_BIAS:
            padding, sh, sw = transpose_options(op)
            x, w, b = v(ins[0]), v(ins[1]), v(ins[2])
            out_h, out_w = model.shapes[op.outputs[0]][1:3]
            kh, kw = w.shape[1], w.shape[2]
            full = np.zeros(((x.shape[0] - 1) * sh + kh, (x.shape[1] - 1) * sw + kw, w.shape[0]))
            for i in range(kh):
                for j in range(kw):
                    full[i:i + (x.shape[0] - 1) * sh + 1:sh, j:j + (x.shape[1] - 1) * sw + 1:sw, :] += \
                        x @ w[:, i, j, :].T
            top = (full.shape[0] - out_h) // 2
            left = (full.shape[1] - out_w) // 2
            r = full[top:top + out_h, left:left + out_w, :] + b
        else:
            raise ValueError("unsupported operator %s" % (op.custom or op.code))
        values[op.outputs[0]] = r
    return values[model.outputs[0]][None].astype(np.float32)


# Conversion to ONNX, NCHW.

def convert(model):
    nodes = []
    inits = {}
    counter = [0]

    def name(i):
        return model.names[i]

    def fresh(base):
        counter[0] += 1
        return "%s__%d" % (base, counter[0])

    def init(base, array):
        n = fresh(base)
        inits[n] = numpy_helper.from_array(np.ascontiguousarray(array), n)
        return n

    def nchw(shape):
        return [shape[0], shape[3], shape[1], shape[2]] if len(shape) == 4 else shape

    def activation(out, act, node_out):
        """Adds the fused activation after a node that wrote to node_out; answers nothing."""
        if act == ACT_NONE:
            return
        if act == ACT_RELU:
            nodes.append(helper.make_node("Relu", [node_out], [out]))
        elif act == ACT_RELU6:
            nodes.append(helper.make_node("Clip", [node_out, init("lo", np.array(0, np.float32)),
                                                   init("hi", np.array(6, np.float32))], [out]))
        else:
            raise ValueError("unsupported fused activation %d" % act)

    def conv_like(op, weights, group, opts):
        padding, sh, sw, dh, dw, act = opts
        kh, kw = weights.shape[2], weights.shape[3]
        (pt, pb), (pl, pr) = conv_pads(padding, model.shapes[op.inputs[0]], kh, kw, sh, sw, dh, dw)
        out = name(op.outputs[0])
        target = out if act == ACT_NONE else fresh(out)
        nodes.append(helper.make_node(
            "Conv", [name(op.inputs[0]), init("w", weights), init("b", model.const(op.inputs[2]))],
            [target], kernel_shape=[kh, kw], strides=[sh, sw], dilations=[dh, dw],
            pads=[pt, pl, pb, pr], group=group))
        activation(out, act, target)

    def operand(i):
        """A graph value, or a constant in NCHW broadcasting form."""
        if i in model.constants:
            c = model.const(i).astype(np.float32)
            if c.ndim == 4:
                c = c.transpose(0, 3, 1, 2)
            elif c.ndim == 1:
                c = c.reshape(1, -1, 1, 1)
            return init("c", c)
        return name(i)

    for op in model.ops:
        ins, out = op.inputs, name(op.outputs[0])
        if op.code == CONV_2D:
            # OHWI -> OIHW
            conv_like(op, model.const(ins[1]).transpose(0, 3, 1, 2), 1, conv_options(op))
        elif op.code == DEPTHWISE_CONV_2D:
            w = model.const(ins[1])
            if w.shape[0] != 1 or depthwise_options_multiplier(op) != 1:
                raise ValueError("depthwise convolution with a channel multiplier")
            # [1,kh,kw,C] -> [C,1,kh,kw]
            conv_like(op, w.transpose(3, 0, 1, 2), w.shape[3], depthwise_options(op))
        elif op.code == HARD_SWISH:
            gate = fresh(out)
            nodes.append(helper.make_node("HardSigmoid", [name(ins[0])], [gate],
                                          alpha=1.0 / 6, beta=0.5))
            nodes.append(helper.make_node("Mul", [name(ins[0]), gate], [out]))
        elif op.code == RELU:
            nodes.append(helper.make_node("Relu", [name(ins[0])], [out]))
        elif op.code == LOGISTIC:
            nodes.append(helper.make_node("Sigmoid", [name(ins[0])], [out]))
        elif op.code in (ADD, MUL):
            act = op.options.scalar(0, "b") if op.options else ACT_NONE
            target = out if act == ACT_NONE else fresh(out)
            nodes.append(helper.make_node("Add" if op.code == ADD else "Mul",
                                          [operand(ins[0]), operand(ins[1])], [target]))
            activation(out, act, target)
        elif op.code == MEAN:
            axes = [int(a) for a in np.atleast_1d(model.const(ins[1]))]
            if sorted(axes) != [1, 2]:
                raise ValueError("MEAN only over the picture's height and width")
            nodes.append(helper.make_node("GlobalAveragePool", [name(ins[0])], [out]))
        elif op.code == AVERAGE_POOL_2D:
            padding, sh, sw, fh, fw, act = pool_options(op)
            if [fh, fw] != model.shapes[ins[0]][1:3]:
                raise ValueError("AVERAGE_POOL_2D only over the whole picture")
            target = out if act == ACT_NONE else fresh(out)
            nodes.append(helper.make_node("GlobalAveragePool", [name(ins[0])], [target]))
            activation(out, act, target)
        elif op.code == RESIZE_BILINEAR:
            oh, ow = (int(s) for s in model.const(ins[1]))
            align, half = op.options.scalar(2, "?"), op.options.scalar(3, "?")
            mode = "align_corners" if align else ("half_pixel" if half else "asymmetric")
            shape = nchw(model.shapes[ins[0]])
            sizes = np.array([shape[0], shape[1], oh, ow], np.int64)
            nodes.append(helper.make_node(
                "Resize", [name(ins[0]), init("roi", np.zeros(0, np.float32)),
                             init("scales", np.zeros(0, np.float32)), init("sizes", sizes)], [out], mode="linear",
                coordinate_transformation_mode=mode))
        elif op.code == CUSTOM and op.custom == TRANSPOSE_CONV_BIAS:
            padding, sh, sw = transpose_options(op)
            w = model.const(ins[1])
            # [O,kh,kw,I] -> [I,O,kh,kw]
            weights = w.transpose(3, 0, 1, 2)
            out_shape = model.shapes[op.outputs[0]]
            nodes.append(helper.make_node(
                "ConvTranspose", [name(ins[0]), init("w", weights), init("b", model.const(ins[2]))],
                [out], kernel_shape=[w.shape[1], w.shape[2]], strides=[sh, sw],
                output_shape=[out_shape[1], out_shape[2]]))
        else:
            raise ValueError("unsupported operator %s" % (op.custom or op.code))

    graph_in = model.inputs[0]
    graph_out = model.outputs[0]
    graph = helper.make_graph(
        nodes, "segmentation",
        [helper.make_tensor_value_info(name(graph_in), TensorProto.FLOAT,
                                       nchw(model.shapes[graph_in]))],
        [helper.make_tensor_value_info(name(graph_out), TensorProto.FLOAT,
                                       nchw(model.shapes[graph_out]))],
        list(inits.values()))
    result = helper.make_model(graph, producer_name="quillaro-tflite2onnx",
                               opset_imports=[helper.make_opsetid("", 11)])
    result.ir_version = 6
    onnx.checker.check_model(result)
    return result


def depthwise_options_multiplier(op):
    return op.options.scalar(3, "i", 1)


def main(argv):
    if len(argv) == 5 and argv[1] == "--evaluate":
        model = Model(open(argv[2], "rb").read())
        shape = model.shapes[model.inputs[0]]
        image = np.fromfile(argv[3], dtype="<f4").reshape(shape)
        evaluate(model, image).astype("<f4").tofile(argv[4])
        return 0
    if len(argv) == 3:
        model = Model(open(argv[1], "rb").read())
        onnx.save(convert(model), argv[2])
        return 0
    sys.stderr.write(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
