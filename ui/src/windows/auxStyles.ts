// The shared look of the auxiliary pages: the classic light or dark page, field rows and buttons.

import type { CSSProperties } from 'react';
import type { Theme } from '../bridge/theme';

export const auxPageStyle = (theme: Theme): CSSProperties => ({
  minHeight: '100vh',
  boxSizing: 'border-box',
  padding: 12,
  fontFamily: '"Segoe UI", Tahoma, sans-serif',
  background: theme === 'dark' ? '#2b2b2b' : '#efefef',
  color: theme === 'dark' ? '#f0f0f0' : '#111',
});

export const auxFieldRowStyle: CSSProperties = {
  display: 'grid',
  gridTemplateColumns: '1fr auto',
  gap: 12,
  alignItems: 'center',
};

export const auxLabelStyle: CSSProperties = { fontSize: 13 };

export const auxInputStyle: CSSProperties = {
  border: '1px solid #a8a8a8',
  background: '#fff',
  color: '#111',
  padding: '3px 6px',
  fontSize: 13,
  minHeight: 26,
  boxSizing: 'border-box',
};

export const auxButtonStyle = (isDefault: boolean): CSSProperties => ({
  minWidth: 88,
  height: 28,
  border: `1px solid ${isDefault ? '#0078d7' : '#9f9f9f'}`,
  background: isDefault ? '#eaf4ff' : '#f0f0f0',
  color: '#111',
  padding: '0 14px',
  fontSize: 13,
  display: 'inline-flex',
  alignItems: 'center',
  justifyContent: 'center',
});

/** The framed box of the About, update and gear pages. */
export const auxBoxStyle = (theme: Theme): CSSProperties => ({
  border: `1px solid ${theme === 'dark' ? '#4e4e4e' : '#bcbcbc'}`,
  background: theme === 'dark' ? '#323232' : '#efefef',
  color: theme === 'dark' ? '#f0f0f0' : '#111',
  padding: 16,
});
