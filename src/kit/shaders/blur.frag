#version 440
// One pass of a Gaussian blur along `delta` (one texel across or down): a thirteen-texel
// kernel read in seven samples through the texture's linear filter.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 delta;
};
layout(binding = 1) uniform sampler2D source;

void main() {
    const float offsets[4] = float[](0.0, 1.411764705882353, 3.2941176470588234, 5.176470588235294);
    const float weights[4] = float[](0.1964825501511404, 0.2969069646728344, 0.09447039785044732, 0.010381362401148057);
    vec4 sum = texture(source, qt_TexCoord0) * weights[0];
    for (int i = 1; i < 4; ++i) {
        sum += texture(source, qt_TexCoord0 + delta * offsets[i]) * weights[i];
        sum += texture(source, qt_TexCoord0 - delta * offsets[i]) * weights[i];
    }
    fragColor = sum * qt_Opacity;
}
