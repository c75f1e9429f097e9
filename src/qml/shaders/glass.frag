#version 440
// Frosted glass over its soft shadow, in one pass: the backdrop's coarse
// average, stretched smoothly over the glass, inside its rounded outline.

layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 area;          // the glass and the shadow's reach around it
    float reach;        // how far the shadow reaches beyond the glass
    float drop;         // how far the shadow's top edge sits below the glass's
    float radius;       // the glass's corner radius
    float shadowAlpha;  // the shadow's darkness under the glass; half of it at its edge
};
layout(binding = 1) uniform sampler2D source;

// Signed distance to a rectangle of half size halfSize with round corners.
float roundedBox(vec2 p, vec2 halfSize, float r)
{
    vec2 q = abs(p) - halfSize + r;
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}

void main()
{
    vec2 p = qt_TexCoord0 * area - area * 0.5;
    vec2 halfGlass = area * 0.5 - reach;
    float r = min(radius, min(halfGlass.x, halfGlass.y));

    float beyond = roundedBox(p - vec2(0.0, drop * 0.5), halfGlass - vec2(0.0, drop * 0.5), r);
    float shade = shadowAlpha * (1.0 - smoothstep(-reach, reach, beyond));

    float inside = clamp(0.5 - roundedBox(p, halfGlass, r), 0.0, 1.0);
    vec2 uv = (p + halfGlass) / (2.0 * halfGlass);
    vec4 behind = texture(source, uv) * inside;

    fragColor = (behind + vec4(0.0, 0.0, 0.0, shade) * (1.0 - behind.a)) * qt_Opacity;
}
